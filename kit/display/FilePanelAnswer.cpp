/*
 * Builds the messages that tell a file panel's target what the user decided. Open and save answers
 * start as a copy of the request's template when it has one, so its code and fields reach the
 * target; a cancel ignores it. The caller owns the message returned.
 */
#include "FilePanelAnswer.h"

#include <AppDefs.h>
#include <EntryRef.h>

#include <memory>

namespace BPrivate {

namespace {

BMessage*
StartAnswer(const FilePanelRequest& request, uint32 what)
{
	if (request.replyTemplate != NULL)
		return new BMessage(*request.replyTemplate);
	return new BMessage(what);
}

} // namespace

BMessage*
MakeOpenAnswer(const FilePanelRequest& request, const std::vector<BString>& paths)
{
	std::unique_ptr<BMessage> answer(StartAnswer(request, B_REFS_RECEIVED));
	int32 count = 0;
	for (const BString& path : paths) {
		entry_ref ref;
		if (ref_for_path(path.String(), &ref) != B_OK)
			continue;
		answer->AddRef("refs", &ref);
		count++;
	}
	// When no path resolved, the unique_ptr frees the answer and the caller gets NULL.
	return count > 0 ? answer.release() : NULL;
}

BMessage*
MakeSaveAnswer(const FilePanelRequest& request, const char* directory, const char* name)
{
	entry_ref ref;
	if (directory == NULL || name == NULL || name[0] == '\0' ||
		ref_for_path(directory, &ref) != B_OK)
		return NULL;
	BMessage* answer = StartAnswer(request, B_SAVE_REQUESTED);
	answer->AddRef("directory", &ref);
	answer->AddString("name", name);
	return answer;
}

BMessage*
MakeCancelAnswer()
{
	return new BMessage(B_CANCEL);
}

} // namespace BPrivate
