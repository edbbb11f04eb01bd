/*
 * Fills a caller's bitmap with the icon stored in a file's resources. SetTo() records a usable
 * node and its status, GetIcon() accepts it only if it is a BFile, and ReadIcon() checks the sizes
 * and copies the pixels. GetTrackerIcon() runs the same path on a file it opens itself.
 */
#include <NodeInfo.h>

#include <File.h>
#include <Resources.h>
#include <TypeConstants.h>

namespace {

// The application's own icons, found by type and name whatever their ID.
const char* const kLargeIconName = "BEOS:L:STD_ICON";
const char* const kMiniIconName = "BEOS:M:STD_ICON";

status_t
ReadIcon(const BFile* file, BBitmap* icon, icon_size which)
{
	if (icon == NULL || icon->InitCheck() != B_OK)
		return B_BAD_VALUE;
	type_code type;
	const char* name;
	switch (which) {
	case B_LARGE_ICON:
		type = B_LARGE_ICON_TYPE;
		name = kLargeIconName;
		break;
	case B_MINI_ICON:
		type = B_MINI_ICON_TYPE;
		name = kMiniIconName;
		break;
	default:
		return B_BAD_VALUE;
	}
	const int32 side = (int32)which;
	// Bounds are inclusive: a 32 pixel bitmap runs from 0 to 31, so its width reads 31.
	BRect bounds = icon->Bounds();
	if (bounds.IntegerWidth() + 1 != side || bounds.IntegerHeight() + 1 != side)
		return B_BAD_VALUE;

	BResources resources;
	status_t status = resources.SetTo(file);
	if (status != B_OK)
		return status;
	size_t size = 0;
	const void* data = resources.LoadResource(type, name, &size);
	if (data == NULL)
		return B_ENTRY_NOT_FOUND;
	// Rows of one byte a pixel with no padding; anything else is not an icon of this size.
	if (size != (size_t)side * side)
		return B_BAD_DATA;
	// The loaded data belongs to `resources`, so it must be copied before that object goes.
	icon->SetBits(data, (int32)size, 0, B_CMAP8);
	return B_OK;
}

} // namespace

BNodeInfo::BNodeInfo() : fNode(NULL), fStatus(B_NO_INIT)
{
}

BNodeInfo::BNodeInfo(BNode* node) : fNode(NULL), fStatus(B_NO_INIT)
{
	SetTo(node);
}

BNodeInfo::~BNodeInfo()
{
}

status_t
BNodeInfo::SetTo(BNode* node)
{
	// fNode is set only along with B_OK, so a failed call also forgets the earlier node.
	fNode = NULL;
	fStatus = B_BAD_VALUE;
	if (node == NULL)
		return fStatus;
	fStatus = node->InitCheck();
	if (fStatus == B_OK)
		fNode = node;
	return fStatus;
}

status_t
BNodeInfo::InitCheck() const
{
	return fStatus;
}

status_t
BNodeInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	if (fStatus != B_OK)
		return fStatus;
	const BFile* file = dynamic_cast<const BFile*>(fNode);
	if (file == NULL)
		return B_ENTRY_NOT_FOUND;
	return ReadIcon(file, icon, which);
}

status_t
BNodeInfo::GetTrackerIcon(const entry_ref* ref, BBitmap* icon, icon_size which)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BFile file(ref, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	// `info` borrows `file`, which is declared first and so outlives it.
	BNodeInfo info(&file);
	return info.GetIcon(icon, which);
}
