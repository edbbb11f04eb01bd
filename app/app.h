#ifndef _APP_H
#define _APP_H

// The program's application object. It owns the editor window, one open panel, one save
// panel and the current file. For every file command it ends any in-place edit, remembers
// what the pick is for and shows the matching panel; the panel's reply (or the same
// message from any other sender) is routed by that remembered purpose to one reader or
// writer, each a member function that reaches the entries only through the window's
// entry operations, under the window's lock.
//
// No file is held open between commands. The current file is remembered by its path
// (and the node it was), and a save opens what it writes only inside the save, through
// the storage kit's safe-write path: an application opened with "Open Resource..." can be
// started while the editor runs, and "Save Into App..." works on a running application.
//
// The program keeps the platform's idioms on purpose, and they are not faults to tidy: the
// application object's state is public fields (tests and the platform's own programs
// reach them so), the readers and writers take a BFile or a BResources set that the
// caller makes with new and deletes after the call, the class name is lower case, and
// results are status codes and NULL, never exceptions. Safety belongs in the kit
// underneath (its parsers check every size and count, its storage kit does the writing),
// not in reshaping this code into another style.

#include <Application.h>
#include <String.h>

#include <RememberedFile.h>

class BEntry;
class BFile;
class BPath;
class BFilePanel;
class BFlatMessageWriter;
class BResources;
class EditorWindow;
class RecoveryCopy;
class RecoveryStore;
class RecoveryWriter;
class WindowRecoverySource;

// What the next save reply is for, as the last save command left it.
enum save_state {
	SAVE_MESSAGE_FILE = 0,
	SAVE_RESOURCE_FILE = 1,
	SAVE_FILE = 2,
	SAVE_INTO_APP = 3,
};

// What the next open reply is for, as the last open command left it.
enum open_type {
	OPEN_MESSAGE_FILE = 0,
	OPEN_RESOURCE = 1,
	OPEN_HEADER = 2,
	OPEN_SYNCHRONIZE = 3,
	// Beyond the original four: "Open Language..." and "Reference Language...".
	OPEN_LANGUAGE = 4,
	OPEN_REFERENCE = 5,
};

class app : public BApplication {
public:
	app();
	virtual ~app();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();
	virtual void ReadyToRun();
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();

	// Message files. SaveTo writes the file at path whole, or reports why it could not.
	void SaveTo(const char* path);
	void LoadFrom(BFile* file);

	// Language resources, synchronization and header import. SaveToResource returns
	// B_OK when the language was added to the set (otherwise it has shown why not).
	status_t SaveToResource(BResources* resources);
	void LoadFromResource(BResources* resources);
	bool HasItem(const char* item);
	void SynchronizeFrom(BResources* resources);
	void ImportHeaderFile(BFile* file);

	// Several languages side by side: one chosen language of a resource set into the
	// window (its slot and name into the header).
	void LoadLanguage(BResources* resources, int32 slot);

	EditorWindow* editorWindow; // destroys itself when it quits
	BFilePanel* openPanel;
	BFilePanel* savePanel;
	int8 saveState; // a save_state: what the next save reply is for
	int8 openType;  // an open_type: what the next open reply is for
	RememberedFile currentFile;
	// What the current file was read as, an open_type (OPEN_MESSAGE_FILE, OPEN_RESOURCE
	// or OPEN_HEADER), so that the panel-less save writes it back as what it is. It means
	// something only while the current file is set.
	int8 currentKind;

	// The recovery copies: where they are kept (NULL when there is no usable state folder)
	// and the writer that keeps this editor's.
	RecoveryStore* recoveryStore;
	RecoveryWriter* recoveryWriter;

private:
	void _ShowPanel(BFilePanel* panel, const char* title, int32 kind);
	void _EndEditMode();
	void _SaveAsResource();
	void _SaveRequested(BMessage* message);
	// SaveToResource, then Sync; a Sync that fails is reported with its cause.
	void _SaveResources(BResources* resources);
	void _RememberCurrentFile(const BFile* file, const BPath& path, int8 kind);
	int8 _OpenTypeFor(BMessage* message, BEntry* entry);
	void _RestoreWindowSettings();
	void _SaveWindowSettings();

	BString fCurrentFolder; // where the current file is; the panels start there

	// Several languages side by side.
	void _OpenLanguage(BFile* file, const BPath& path);
	void _OpenReference(BFile* file, const BPath& path);
	void _ChooseReference();
	void _LanguageChosen(BMessage* message);
	void _ShowChooser(BResources* resources, const char* path, int8 purpose, int32 leaveOut);
	void _SetReferenceFrom(BResources* resources, int32 slot, bool automatic);
	void _ReferenceFromOpenedFile(BResources* resources, int32 openedSlot);
	BString fChooserPath;     // the file the chooser shown last lists; "" for none
	int8 fChooserPurpose;     // a language_purpose
	bool fReferenceAutomatic; // the reference came with the file opened, not from the user

	// Nothing lost.
	void _OfferRecovery();
	void _Restore(const RecoveryCopy& copy);
	// The window's current file, which an undo of an open may have put back.
	void _FollowTableFile();
	bool _ConfirmReplace(const char* target);
	void _MarkSaved();
	// Under the window's lock: the table's entries into a language message's writer.
	status_t _CopyEntries(BFlatMessageWriter* writer);
	WindowRecoverySource* fRecoverySource;
	bool fRecoveryOffered;
	bool fCopied; // the last writer copied the table, in the state below
	uint64 fCopiedState;
};

#endif // _APP_H
