// corvax-send: hands one message to the running application of a signature, as another
// program of the same user may: a command ("code EW06"), an open reply naming files
// ("open FILE..."), or a save reply ("save DIR NAME"). Exit status 0 once the
// application has the message in its queue; 1 with one line on standard error when it
// could not be sent; 2 for a command line it does not understand.

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>

#include <ProgramVersion.h>

#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <string>
#include <sys/stat.h>

namespace {

const char* kProgram = "corvax-send";
const char* kDefaultSignature = "application/CorvaxLanguageManager";


void
PrintUsage(FILE* stream)
{
	fprintf(stream,
			"Usage: %s [--signature SIGNATURE] code CODE\n"
			"       %s [--signature SIGNATURE] open FILE...\n"
			"       %s [--signature SIGNATURE] save DIRECTORY NAME\n",
			kProgram, kProgram, kProgram);
}


int
Usage()
{
	PrintUsage(stderr);
	fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
	return 2;
}


int
Help()
{
	PrintUsage(stdout);
	printf("Send one message to the running Corvax Language Manager of this user (or to\n"
		   "another application of the kit): a command as its menu item sends it, an open\n"
		   "reply naming files, or a save reply naming a folder and a file name.\n"
		   "CODE is four characters (EW06) or B_ABOUT_REQUESTED or B_QUIT_REQUESTED.\n"
		   "\n"
		   "  -s, --signature=SIGNATURE  the application to reach (default %s)\n"
		   "  -h, --help                 show this help and exit\n"
		   "  -V, --version              show the version and exit\n"
		   "\n"
		   "Exit status: 0 once the application has the message, 1 when it could not be\n"
		   "delivered, 2 for a command line that is not understood.\n",
		   kDefaultSignature);
	return 0;
}


// Accepts the two spelled-out names or exactly four bytes; strlen counts bytes, so a non-ASCII
// letter takes more than one of them.
bool
ParseCode(const char* text, uint32* code)
{
	if (strcmp(text, "B_ABOUT_REQUESTED") == 0) {
		*code = B_ABOUT_REQUESTED;
		return true;
	}
	if (strcmp(text, "B_QUIT_REQUESTED") == 0) {
		*code = B_QUIT_REQUESTED;
		return true;
	}
	if (strlen(text) != 4)
		return false;
	*code = 0;
	// The first character ends up in the highest byte: "EW06" becomes 0x45573036. The uint8 cast
	// keeps a byte from 0x80 up from being sign-extended over the characters already placed.
	for (int i = 0; i < 4; i++)
		*code = *code << 8 | (uint8)text[i];
	return true;
}


// Returns the exit status along with printing, so that main can end with "return Fail(...)".
int
Fail(const char* what, const char* detail)
{
	fprintf(stderr, "%s: %s: %s\n", kProgram, what, detail);
	return 1;
}


// A reference for a file or folder that exists.
bool
RefFor(const char* path, entry_ref* ref)
{
	// InitCheck alone would not do: a BEntry also initializes for a missing name in an existing
	// folder.
	BEntry entry(path);
	return entry.InitCheck() == B_OK && entry.Exists() && entry.GetRef(ref) == B_OK;
}

} // namespace


int
main(int argc, char** argv)
{
	const char* signature = kDefaultSignature;
	static const option kOptions[] = {
		{"signature", required_argument, NULL, 's'},
		{"help", no_argument, NULL, 'h'},
		{"version", no_argument, NULL, 'V'},
		{NULL, 0, NULL, 0},
	};
	for (;;) {
		int option = getopt_long(argc, argv, "s:hV", kOptions, NULL);
		if (option == -1)
			break;
		switch (option) {
		case 's':
			signature = optarg;
			break;
		case 'h':
			return Help();
		case 'V':
			printf("%s (%s) %s\n", kProgram, PROGRAM_NAME, PROGRAM_VERSION_TEXT);
			return 0;
		// getopt_long has already printed what is wrong, so only the hint follows.
		default:
			fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
			return 2;
		}
	}
	int at = optind;
	if (at >= argc)
		return Usage();
	std::string verb = argv[at++];
	int operands = argc - at;

	BMessage message;
	if (verb == "code" && operands == 1) {
		if (!ParseCode(argv[at], &message.what))
			return Usage();
	} else if (verb == "open" && operands >= 1) {
		message.what = B_REFS_RECEIVED;
		// The first missing file ends the program before anything is sent, so the application gets
		// all the files or none.
		for (; at < argc; at++) {
			entry_ref ref;
			if (!RefFor(argv[at], &ref))
				return Fail(argv[at], "no such file");
			message.AddRef("refs", &ref);
		}
	} else if (verb == "save" && operands == 2) {
		message.what = B_SAVE_REQUESTED;
		entry_ref directory;
		struct stat info;
		// RefFor accepts plain files too, hence the separate folder test. The name operand is
		// passed on as typed, without a check that such a file exists.
		if (stat(argv[at], &info) != 0 || !S_ISDIR(info.st_mode) || !RefFor(argv[at], &directory))
			return Fail(argv[at], "no such folder");
		message.AddRef("directory", &directory);
		message.AddString("name", argv[at + 1]);
	} else {
		return Usage();
	}

	status_t status;
	// The -1 leaves the team open, so the signature alone selects the application; status receives
	// whether one was found.
	BMessenger application(signature, -1, &status);
	if (status != B_OK)
		return Fail(signature, "no application of this signature runs for this user");
	// No reply is asked for, so exit status 0 says nothing about how the application dealt with
	// the message.
	status = application.SendMessage(&message);
	// Kept apart from the other failures because a later attempt may succeed.
	if (status == B_BUSY)
		return Fail(signature, "the application is busy; try again in a moment");
	if (status != B_OK) {
		// Large enough: the fixed text and the longest int take 49 characters and the NUL.
		char detail[64];
		snprintf(detail, sizeof(detail), "the message was not delivered (error %d)", (int)status);
		return Fail(signature, detail);
	}
	return 0;
}
