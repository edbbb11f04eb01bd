#ifndef _TABLE_CHANGE_H
#define _TABLE_CHANGE_H

// One step of the window's undo history for everything a reader changes, over as many
// holds of the window's lock as it takes: begun when made, ended by End (or when it goes),
// and then, for a table that now is what its file holds, marked as saved. A window whose
// lock cannot be taken is left alone, as the readers leave it.

#include <EditorWindow.h>

class TableChange {
public:
	explicit TableChange(EditorWindow* window) : fWindow(window), fOpen(false)
	{
		if (fWindow->Lock()) {
			fWindow->BeginChange();
			fOpen = true;
			fWindow->Unlock();
		}
	}

	~TableChange() { End(false); }

	// `saved`: the table is now what a file holds, as after a successful read.
	void End(bool saved)
	{
		if (!fOpen || !fWindow->Lock())
			return;
		fOpen = false;
		fWindow->EndChange();
		if (saved)
			fWindow->MarkSaved(fWindow->SavePoint());
		fWindow->Unlock();
	}

private:
	TableChange(const TableChange&);
	TableChange& operator=(const TableChange&);

	EditorWindow* fWindow;
	bool fOpen;
};

#endif // _TABLE_CHANGE_H
