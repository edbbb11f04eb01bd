#ifndef _FILE_PANEL_ANSWER_H
#define _FILE_PANEL_ANSWER_H

// The messages a file dialog answers a panel with, built the same way by every display:
// B_REFS_RECEIVED with one "refs" entry_ref per file picked, B_SAVE_REQUESTED with the
// entry_ref "directory" and the string "name", or B_CANCEL. A request with a reply
// template answers with a copy of it (its `what` and fields) instead, the references or
// the directory and name added.

#include <Display.h>
#include <Message.h>
#include <String.h>

#include <vector>

namespace BPrivate {

// NULL when none of the paths names an entry in an existing directory.
BMessage* MakeOpenAnswer(const FilePanelRequest& request, const std::vector<BString>& paths);
// NULL when the directory does not exist.
BMessage* MakeSaveAnswer(const FilePanelRequest& request, const char* directory, const char* name);
BMessage* MakeCancelAnswer();

} // namespace BPrivate

#endif // _FILE_PANEL_ANSWER_H
