#ifndef _FILE_PANEL_H
#define _FILE_PANEL_H

// A panel in which the user picks files to open, or a directory and a name to save under.
// An open panel answers with B_REFS_RECEIVED and one "refs" entry_ref per file picked; a
// save panel with B_SAVE_REQUESTED, the entry_ref "directory" and the string "name". A
// panel given a message of its own answers with a copy of it, the same fields added. The
// answers go to the target, or to the application without one. Hiding the panel, the
// user cancelling or closing it, and the panel hiding itself after an answer (when it
// hides when done) each send B_CANCEL.
//
// The panel has a window (Window()) that counts among the application's windows; its
// title is the panel's title, and it may be locked and quit like any other. The display
// shows the panel as its file dialog: Show opens it, or re-titles it and brings it to the
// front when it is already showing.

#include <Entry.h>
#include <Messenger.h>
#include <SupportDefs.h>

#include <sys/stat.h>

class BMessage;
class BNode;
class BWindow;

namespace BPrivate {
class FilePanelWindow;
}

enum file_panel_mode { B_OPEN_PANEL, B_SAVE_PANEL };

enum file_panel_button { B_CANCEL_BUTTON, B_DEFAULT_BUTTON };

// The kinds of nodes an open panel lets the user pick; 0 means files.
enum { B_FILE_NODE = 0x01, B_SYMLINK_NODE = 0x02, B_DIRECTORY_NODE = 0x04, B_ANY_NODE = 0x07 };

// Flags of a name filter (BFilePanel::AddNameFilter).
enum { B_NAME_FILTER_EXECUTABLES = 0x01 };

// Decides which entries a panel lists.
class BRefFilter {
public:
	virtual ~BRefFilter() {}
	virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* st,
						const char* mimeType) = 0;
};

class BFilePanel {
public:
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = NULL,
			   const entry_ref* directory = NULL, uint32 nodeFlavors = 0,
			   bool allowMultipleSelection = true, BMessage* message = NULL,
			   BRefFilter* filter = NULL, bool modal = false, bool hideWhenDone = true);
	virtual ~BFilePanel(); // quits the panel's window

	void Show();
	void Hide();
	bool IsShowing() const;

	// Hooks, called on the panel window's thread.
	virtual void WasHidden();
	virtual void SelectionChanged();
	// Sends an answer or B_CANCEL; the default sends to `target`, or to the application
	// when it is not valid.
	virtual void SendMessage(const BMessenger* target, BMessage* message);

	// NULL once the window has quit.
	BWindow* Window() const;
	BMessenger Messenger() const;
	file_panel_mode PanelMode() const;
	BRefFilter* RefFilter() const;
	bool HidesWhenDone() const;

	void SetTarget(BMessenger target);
	void SetMessage(BMessage* message); // copied
	void SetRefFilter(BRefFilter* filter);
	void SetSaveText(const char* text);
	// Whether a save panel asks before the name picked replaces a file (it does unless told
	// otherwise): a panel whose answer adds to the file it names, rather than replacing it,
	// has nothing to ask. The kit's own; the platform's panel leaves it to the application.
	void SetConfirmsReplace(bool confirms);
	bool ConfirmsReplace() const;
	void SetButtonLabel(file_panel_button button, const char* label);
	void SetNodeFlavors(uint32 flavors);
	void SetHideWhenDone(bool hideWhenDone);

	// The kinds of file the panel offers to list, in the order given; the first is chosen
	// when it shows. Each has a label and name patterns separated by spaces ("*.h *.hpp");
	// with B_NAME_FILTER_EXECUTABLES programs show as well, whatever their names. This is
	// the kit's own: the desktop's file dialog lists by names, which a BRefFilter cannot
	// tell it. Without any, every file shows.
	void AddNameFilter(const char* label, const char* patterns, uint32 flags = 0);
	void ClearNameFilters();

	void SetPanelDirectory(const BEntry* entry);
	void SetPanelDirectory(const entry_ref* ref);
	void SetPanelDirectory(const char* path);
	void GetPanelDirectory(entry_ref* ref) const;

	// The references of the last open answer, one after the other.
	void Rewind();
	status_t GetNextSelectedRef(entry_ref* ref);
	void Refresh();

private:
	friend class BPrivate::FilePanelWindow;

	BFilePanel(const BFilePanel&);
	BFilePanel& operator=(const BFilePanel&);

	// The panel's window, locked; NULL when it is gone.
	BPrivate::FilePanelWindow* _LockWindow() const;

	BPrivate::FilePanelWindow* fWindow;
	BMessenger fWindowMessenger;
};

#endif // _FILE_PANEL_H
