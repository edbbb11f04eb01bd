#ifndef _CLIPBOARD_H
#define _CLIPBOARD_H

// A clipboard: a message of data by MIME type ("text/plain" as B_MIME_TYPE) that
// whoever locks it may read, clear and fill; Commit publishes what was put in. The
// system clipboard, be_clipboard, is the screen's: locking it reads the screen's text
// and committing writes it there, so text travels to and from other programs. Other
// clipboards live in this program only.

#include <Locker.h>
#include <Messenger.h>
#include <SupportDefs.h>

class BMessage;

class BClipboard {
public:
	BClipboard(const char* name, bool transient = false);
	virtual ~BClipboard();

	const char* Name() const;

	// Lock takes the clipboard's current contents; Unlock lets others have it.
	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// With the clipboard locked: Clear empties the data, Commit publishes it, Revert takes
	// the published contents back.
	status_t Clear();
	status_t Commit();
	status_t Revert();

	// The data; NULL unless locked.
	BMessage* Data() const;

	// How often the contents changed: in this program, and anywhere.
	uint32 LocalCount() const;
	uint32 SystemCount() const;

	BMessenger DataSource() const;

private:
	BClipboard(const BClipboard&);
	BClipboard& operator=(const BClipboard&);

	void _Fetch();

	char* fName;
	bool fSystem;
	BLocker fLock;
	BMessage* fData;
	BMessage* fPublished; // a clipboard of this program only
	uint32 fCount;
};

extern BClipboard* be_clipboard;

#endif // _CLIPBOARD_H
