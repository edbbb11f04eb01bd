// Writes the editor's own resources into its executable after linking: its signature, its
// launch flags (single launch), its version and its large and mini icons, under the
// platform's standard types, IDs and names, so that the desktop and the program itself
// find them where every application keeps them. With --png it also writes the large icon
// as a PNG image for desktops that know nothing of resources.
//
//     program-resources <executable> [--png <icon.png>]

#include "ProgramIcon.h"

#include <Commands.h>
#include <ProgramVersion.h>

#include <Bitmap.h>
#include <File.h>
#include <Resources.h>
#include <Roster.h>
#include <TypeConstants.h>

#include <QImage>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The platform's version record: five numbers and two texts, NUL-terminated and padded.
struct VersionInfo {
	uint32 major;
	uint32 middle;
	uint32 minor;
	uint32 variety;
	uint32 internal;
	char shortInfo[64];
	char longInfo[256];
};
static_assert(sizeof(VersionInfo) == 340, "the version record has the platform's layout");

const uint32 kVarietyFinal = 5;

struct StandardResource {
	type_code type;
	int32 id;
	const char* name;
};

const StandardResource kSignature = {B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG"};
const StandardResource kFlags = {B_APP_FLAGS_TYPE, 1, "BEOS:APP_FLAGS"};
const StandardResource kVersion = {B_APP_VERSION_TYPE, 1, "BEOS:APP_VERSION"};
const StandardResource kLargeIcon = {B_LARGE_ICON_TYPE, 101, "BEOS:L:STD_ICON"};
const StandardResource kMiniIcon = {B_MINI_ICON_TYPE, 101, "BEOS:M:STD_ICON"};

status_t
Add(BResources& resources, const StandardResource& which, const void* data, size_t length)
{
	return resources.AddResource(which.type, which.id, data, length, which.name);
}

status_t
WriteResources(const char* path)
{
	BFile file(path, B_READ_WRITE);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	BResources resources;
	status = resources.SetTo(&file, false);
	if (status != B_OK)
		return status;

	const char* signature = APP_SIGNATURE;
	status = Add(resources, kSignature, signature, strlen(signature) + 1);

	const uint32 flags = B_SINGLE_LAUNCH;
	if (status == B_OK)
		status = Add(resources, kFlags, &flags, sizeof(flags));

	VersionInfo version;
	memset(&version, 0, sizeof(version));
	version.major = PROGRAM_VERSION_MAJOR;
	version.middle = PROGRAM_VERSION_MIDDLE;
	version.minor = PROGRAM_VERSION_MINOR;
	version.variety = kVarietyFinal;
	snprintf(version.shortInfo, sizeof(version.shortInfo), "%s", PROGRAM_VERSION_TEXT);
	snprintf(version.longInfo, sizeof(version.longInfo), "%s %s", PROGRAM_NAME,
			 PROGRAM_VERSION_TEXT);
	if (status == B_OK)
		status = Add(resources, kVersion, &version, sizeof(version));

	std::vector<uint8> large = ProgramIconPixels(kLargeIconSide);
	std::vector<uint8> mini = ProgramIconPixels(kMiniIconSide);
	if (status == B_OK)
		status = Add(resources, kLargeIcon, large.data(), large.size());
	if (status == B_OK)
		status = Add(resources, kMiniIcon, mini.data(), mini.size());
	if (status == B_OK)
		status = resources.Sync();
	return status;
}

// The palette colours come from the kit's own conversion of B_CMAP8 pixels, transparent
// ones included.
bool
WritePng(const char* path)
{
	std::vector<uint8> pixels = ProgramIconPixels(kLargeIconSide);
	BBitmap colours(BRect(0, 0, kLargeIconSide - 1, kLargeIconSide - 1), B_RGBA32);
	if (colours.InitCheck() != B_OK)
		return false;
	colours.SetBits(pixels.data(), (int32)pixels.size(), 0, B_CMAP8);
	// B_RGBA32 holds blue, green, red and alpha bytes: Qt's ARGB32 on a little-endian
	// host, the one the kit draws its bitmaps on as well.
	QImage image((const uchar*)colours.Bits(), kLargeIconSide, kLargeIconSide,
				 colours.BytesPerRow(), QImage::Format_ARGB32);
	return image.copy().save(QString::fromLocal8Bit(path), "PNG");
}

} // namespace

int
main(int argc, char** argv)
{
	if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--png") == 0)) {
		fprintf(stderr, "usage: %s <executable> [--png <icon.png>]\n", argv[0]);
		return 2;
	}
	status_t status = WriteResources(argv[1]);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot write the resources of %s (status %#x)\n", argv[0], argv[1],
				(unsigned)status);
		return 1;
	}
	if (argc == 4 && !WritePng(argv[3])) {
		fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
		return 1;
	}
	return 0;
}
