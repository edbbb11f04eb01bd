// Writes the editor's own resources into its executable: its signature, its launch flags
// (single launch), its version and its large and mini icons, under the platform's
// standard types, IDs and names, so that the desktop and the program itself find them
// where every application keeps them. The icons are the 32 and 16 pixel renderings of the
// program's SVG icon. The build runs it after every link, and an install runs it again
// after stripping, which drops whatever follows an executable's code.
//
//     program-resources --large-icon ICON32.png --mini-icon ICON16.png EXECUTABLE

#include "ProgramIcon.h"

#include <Commands.h>
#include <ProgramVersion.h>

#include <File.h>
#include <Resources.h>
#include <Roster.h>
#include <TypeConstants.h>

#include <QImage>

#include <cstdio>
#include <cstring>
#include <getopt.h>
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
WriteResources(const char* path, const std::vector<uint8>& large, const std::vector<uint8>& mini)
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

	if (status == B_OK)
		status = Add(resources, kLargeIcon, large.data(), large.size());
	if (status == B_OK)
		status = Add(resources, kMiniIcon, mini.data(), mini.size());
	if (status == B_OK)
		status = resources.Sync();
	return status;
}

// The icon of that side from its rendering; empty with a message when it does not do.
std::vector<uint8>
ReadIcon(const char* program, const char* path, int32 side)
{
	QImage rendering;
	if (!rendering.load(QString::fromLocal8Bit(path))) {
		fprintf(stderr, "%s: cannot read the picture %s\n", program, path);
		return std::vector<uint8>();
	}
	std::vector<uint8> pixels = ProgramIconPixels(rendering, side);
	if (pixels.empty())
		fprintf(stderr, "%s: %s is not %d pixels square\n", program, path, (int)side);
	return pixels;
}

int
Usage(const char* program, FILE* stream)
{
	fprintf(stream, "Usage: %s --large-icon ICON32.png --mini-icon ICON16.png EXECUTABLE\n",
			program);
	return stream == stdout ? 0 : 2;
}

} // namespace

int
main(int argc, char** argv)
{
	const char* program = "program-resources";
	const char* largeIcon = NULL;
	const char* miniIcon = NULL;
	static const option kOptions[] = {
		{"large-icon", required_argument, NULL, 'l'},
		{"mini-icon", required_argument, NULL, 'm'},
		{"help", no_argument, NULL, 'h'},
		{"version", no_argument, NULL, 'V'},
		{NULL, 0, NULL, 0},
	};
	for (;;) {
		int option = getopt_long(argc, argv, "l:m:hV", kOptions, NULL);
		if (option == -1)
			break;
		switch (option) {
		case 'l':
			largeIcon = optarg;
			break;
		case 'm':
			miniIcon = optarg;
			break;
		case 'h':
			Usage(program, stdout);
			printf("Write the Corvax Language Manager's own resources (signature, single\n"
				   "launch, version, large and mini icon) into EXECUTABLE, keeping its other\n"
				   "resources. The icons are the 32 and 16 pixel renderings of its SVG icon.\n"
				   "\n"
				   "  -l, --large-icon=PNG  the 32 x 32 rendering\n"
				   "  -m, --mini-icon=PNG   the 16 x 16 rendering\n"
				   "  -h, --help            show this help and exit\n"
				   "  -V, --version         show the version and exit\n");
			return 0;
		case 'V':
			printf("%s (%s) %s\n", program, PROGRAM_NAME, PROGRAM_VERSION_TEXT);
			return 0;
		default:
			fprintf(stderr, "Try '%s --help' for more information.\n", program);
			return 2;
		}
	}
	if (argc - optind != 1 || largeIcon == NULL || miniIcon == NULL)
		return Usage(program, stderr);
	const char* executable = argv[optind];

	std::vector<uint8> large = ReadIcon(program, largeIcon, kLargeIconSide);
	std::vector<uint8> mini = ReadIcon(program, miniIcon, kMiniIconSide);
	if (large.empty() || mini.empty())
		return 1;
	status_t status = WriteResources(executable, large, mini);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot write the resources of %s (status %#x)\n", program, executable,
				(unsigned)status);
		return 1;
	}
	return 0;
}
