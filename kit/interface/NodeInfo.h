#ifndef _NODE_INFO_H
#define _NODE_INFO_H

// What the desktop knows of a file: here, its icons. This system keeps no attributes, so
// a file's icon is the one in its own resources, the large (32 by 32) and mini (16 by 16)
// B_CMAP8 icons that an application carries under the standard type and name.
//
// The class lives with the bitmaps it fills; it reads the file through the storage kit.

#include <Bitmap.h>
#include <EntryRef.h>
#include <Node.h>

enum icon_size { B_LARGE_ICON = 32, B_MINI_ICON = 16 };

class BNodeInfo {
public:
	BNodeInfo();
	BNodeInfo(BNode* node);
	virtual ~BNodeInfo();

	// The node stays the caller's. Only a file (a BFile) has resources to read icons from.
	status_t SetTo(BNode* node);
	status_t InitCheck() const;

	// Copies the icon of that size into `icon`, a bitmap of exactly that size. Without
	// such an icon, or with one of the wrong length, an error and the bitmap unchanged.
	status_t GetIcon(BBitmap* icon, icon_size which = B_LARGE_ICON) const;

	// The icon the desktop shows for the file: its own icon, there being no file types
	// to fall back on.
	static status_t GetTrackerIcon(const entry_ref* ref, BBitmap* icon,
								   icon_size which = B_LARGE_ICON);

private:
	BNodeInfo(const BNodeInfo&);
	BNodeInfo& operator=(const BNodeInfo&);

	BNode* fNode;
	status_t fStatus;
};

#endif // _NODE_INFO_H
