#ifndef _APP_H
#define _APP_H

// The program's application object. It owns the editor window, one open panel, one save
// panel and the current file. For every file command it ends any in-place edit, remembers
// what the pick is for and shows the matching panel; the panel's reply (or the same
// message from any other sender) is routed by that remembered purpose to one reader or
// writer, each a member function that reaches the entries only through the window's
// entry operations, under the window's lock.

#include <Application.h>

#include <string>

class BFile;
class BFilePanel;
struct entry_ref;
class BResources;
class EditorWindow;

class app : public BApplication {
public:
	app();
	virtual ~app();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();
	virtual void ReadyToRun();
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();

	// Message files.
	void SaveTo(BFile* file);
	void LoadFrom(BFile* file);

	// Language resources, synchronization and header import.
	void SaveToResource(BResources* resources);
	void LoadFromResource(BResources* resources);
	bool HasItem(const char* item);
	void SynchronizeFrom(BResources* resources);
	void ImportHeaderFile(BFile* file);

	// Several languages side by side: one chosen language of a resource set into the
	// window (its slot and name into the header), and a language as the reference.
	void LoadLanguage(BResources* resources, int32 slot);

	EditorWindow* editorWindow; // destroys itself when it quits
	BFilePanel* openPanel;
	BFilePanel* savePanel;
	int8 saveState; // a save_state: what the next save reply is for
	int8 openType;  // an open_type: what the next open reply is for
	BFile* currentFile;
	// What the current file was read as, an open_type (OPEN_MESSAGE_FILE, OPEN_RESOURCE
	// or OPEN_HEADER), so that the panel-less save writes it back as what it is; and its
	// path. Both mean something only while the current file is set.
	int8 currentKind;
	std::string currentPath;

private:
	void _ShowPanel(BFilePanel* panel, const char* title);
	void _EndEditMode();
	void _SaveAsResource();
	void _SaveRequested(BMessage* message);

	// Several languages side by side.
	void _RememberCurrentFile(BFile* file, const entry_ref& ref, int8 kind);
	void _WriteMessageFile(const char* target);
	void _OpenLanguage(BFile* file, const entry_ref& ref);
	void _OpenReference(BFile* file, const entry_ref& ref);
	void _ChooseReference();
	void _LanguageChosen(BMessage* message);
	void _ShowChooser(BResources* resources, const char* path, int8 purpose, int32 leaveOut);
	void _SetReferenceFrom(BResources* resources, int32 slot, bool automatic);
	void _ReferenceFromOpenedFile(BResources* resources, int32 openedSlot);
	std::string fChooserPath; // the file the chooser shown last lists; "" for none
	int8 fChooserPurpose;     // a language_purpose
	bool fReferenceAutomatic; // the reference came with the file opened, not from the user
};

#endif // _APP_H
