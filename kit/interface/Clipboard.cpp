#include <Clipboard.h>

#include <Message.h>
#include <TypeConstants.h>

#include <Display.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* const kTextType = "text/plain";

BClipboard sSystemClipboard("system");

} // namespace

BClipboard* be_clipboard = &sSystemClipboard;

BClipboard::BClipboard(const char* name, bool)
	: fName(strdup(name != NULL ? name : "")), fSystem(name != NULL && strcmp(name, "system") == 0),
	  fLock("clipboard"), fData(NULL), fPublished(new BMessage(B_SIMPLE_DATA)), fCount(0)
{
}

BClipboard::~BClipboard()
{
	delete fData;
	delete fPublished;
	free(fName);
}

const char*
BClipboard::Name() const
{
	return fName;
}

bool
BClipboard::Lock()
{
	if (!fLock.Lock())
		return false;
	if (fLock.CountLocks() == 1)
		_Fetch();
	return true;
}

void
BClipboard::Unlock()
{
	if (!fLock.IsLocked())
		return;
	if (fLock.CountLocks() == 1) {
		delete fData;
		fData = NULL;
	}
	fLock.Unlock();
}

bool
BClipboard::IsLocked() const
{
	return ((BLocker&)fLock).IsLocked();
}

// The published contents become the data: the screen's text for the system clipboard.
void
BClipboard::_Fetch()
{
	delete fData;
	fData = new BMessage(*fPublished);
	if (!fSystem)
		return;
	BPrivate::Display* display = BPrivate::Display::Current();
	BString text;
	if (display == NULL || display->GetClipboardText(&text) != B_OK)
		return;
	fData->MakeEmpty();
	if (text.Length() > 0)
		fData->AddData(kTextType, B_MIME_TYPE, text.String(), text.Length());
}

status_t
BClipboard::Clear()
{
	if (!IsLocked() || fData == NULL)
		return B_NOT_ALLOWED;
	fData->MakeEmpty();
	return B_OK;
}

status_t
BClipboard::Commit()
{
	if (!IsLocked() || fData == NULL)
		return B_NOT_ALLOWED;
	*fPublished = *fData;
	fCount++;
	if (!fSystem)
		return B_OK;
	BPrivate::Display* display = BPrivate::Display::Current();
	if (display == NULL)
		return B_NO_INIT;
	const void* text = NULL;
	ssize_t length = 0;
	if (fData->FindData(kTextType, B_MIME_TYPE, &text, &length) != B_OK) {
		text = "";
		length = 0;
	}
	return display->SetClipboardText((const char*)text, (size_t)length);
}

status_t
BClipboard::Revert()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	_Fetch();
	return B_OK;
}

BMessage*
BClipboard::Data() const
{
	return IsLocked() ? fData : NULL;
}

uint32
BClipboard::LocalCount() const
{
	return fCount;
}

uint32
BClipboard::SystemCount() const
{
	return fCount;
}

BMessenger
BClipboard::DataSource() const
{
	return BMessenger();
}
