// corvax-lang: what the editor does to languages, without a window, for build systems
// and translators. main only parses the command line (getopt_long) and hands it to one
// command of the table below.

#include "Commands.h"

#include <LanguageDefs.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <vector>

namespace {

// Every option a command may take; each command names the ones it takes.
enum {
	// Values below 256 are also the letters of the short options; RunCommand relies on that limit
	// when it builds its short option string.
	OPTION_SLOT = 's',
	OPTION_NAME = 'n',
	OPTION_FORMAT = 'f',
	OPTION_OUTPUT = 'o',
	OPTION_HELP = 'h',
	// From 256 on no letter can collide, so these options have a long form only. The following
	// ones count up from here, to 261 for OPTION_TABLE_NAME.
	OPTION_AGAINST = 256,
	OPTION_REFERENCE,
	OPTION_FROM,
	OPTION_LANGUAGE,
	OPTION_TABLE_SLOT,
	OPTION_TABLE_NAME
};

// The NULL flag makes getopt_long return the last field as its result. There is no terminating
// row: the table is walked by range, and RunCommand adds the terminator to its own selection.
const struct option kAllOptions[] = {
	{"slot", required_argument, NULL, OPTION_SLOT},
	{"name", required_argument, NULL, OPTION_NAME},
	{"format", required_argument, NULL, OPTION_FORMAT},
	{"output", required_argument, NULL, OPTION_OUTPUT},
	{"help", no_argument, NULL, OPTION_HELP},
	{"against", required_argument, NULL, OPTION_AGAINST},
	{"reference", required_argument, NULL, OPTION_REFERENCE},
	{"from", required_argument, NULL, OPTION_FROM},
	{"language", required_argument, NULL, OPTION_LANGUAGE},
	{"table-slot", required_argument, NULL, OPTION_TABLE_SLOT},
	{"table-name", required_argument, NULL, OPTION_TABLE_NAME},
};

// One row drives parsing, help text and dispatch, so a new command needs its row here besides its
// function.
struct Command {
	const char* name;
	int (*run)(const CommandArguments& arguments);
	// Separated by single spaces. The number of names is also the number of operands that
	// RunCommand demands.
	const char* operands; // names of the operands, in order
	// --help need not be listed, since RunCommand allows it for every command.
	std::vector<int> options;
	// NULL for a command without --format. Otherwise it needs at least two values separated by
	// commas, because the first comma marks where the default ends.
	const char* formats; // the values --format takes, the first one the default
	// False for sync although it takes -o, since it can rewrite TABLE instead.
	bool needsOutput;
	const char* usage;
	const char* help;
};

// Shared by the commands where these options select the language to read. put describes them
// itself, because there they name the destination.
const char kChoiceHelp[] = "  -s, --slot N       the language of slot N (0 to 49)\n"
						   "  -n, --name NAME    the lowest language named NAME\n";

// The overview lists the commands in this order.
const Command kCommands[] = {
	{"list",
	 ListCommand,
	 "FILE",
	 {OPTION_FORMAT},
	 "text,json",
	 false,
	 "list FILE [--format text|json]",
	 "One line per language of FILE: slot, resource ID, name, number of entries and number of\n"
	 "labels still marked \"TRANSLATE:\", separated by tabs (\"-\" where a message file has no\n"
	 "slot or name).\n\n"
	 "  -f, --format F     text (the default) or json\n"},
	{"dump",
	 DumpCommand,
	 "FILE",
	 {OPTION_SLOT, OPTION_NAME, OPTION_FORMAT},
	 "tsv,json",
	 false,
	 "dump FILE [--slot N | --name NAME] [--format tsv|json]",
	 "The entries of one language in order, one line each: the item, a tab, the label, with\n"
	 "tab, line feed, carriage return and backslash written as \\t \\n \\r \\\\. Without\n"
	 "--slot or --name the lowest slot that holds a language is taken.\n\n"
	 "  -f, --format F     tsv (the default) or json\n"},
	{"import-header",
	 ImportHeaderCommand,
	 "HEADER",
	 {OPTION_OUTPUT},
	 NULL,
	 true,
	 "import-header HEADER -o OUT",
	 "The table the editor's header import makes of the #define lines of a C header,\n"
	 "written to OUT as a message file.\n\n"
	 "  -o, --output OUT   the message file to write\n"},
	{"put",
	 PutCommand,
	 "TABLE INTO",
	 {OPTION_SLOT, OPTION_NAME, OPTION_TABLE_SLOT, OPTION_TABLE_NAME},
	 NULL,
	 false,
	 "put TABLE INTO [--slot N] [--name NAME]",
	 "Writes the language of TABLE (a message file, a language of a resource file or\n"
	 "application, or a catalog) into INTO as the language resource of slot N named NAME,\n"
	 "keeping everything else in INTO, as \"Save Into App...\" does. An application stays\n"
	 "runnable. The slot and name default to TABLE's own; the name to that of the language\n"
	 "INTO already holds in the slot.\n\n"
	 "  -s, --slot N       the slot in INTO (0 to 49)\n"
	 "  -n, --name NAME    the language's name in INTO\n"
	 "      --table-slot N, --table-name NAME\n"
	 "                     which language of TABLE, when it holds several\n"},
	{"sync",
	 SyncCommand,
	 "TABLE",
	 {OPTION_FROM, OPTION_OUTPUT, OPTION_SLOT, OPTION_NAME},
	 NULL,
	 false,
	 "sync TABLE --from APP [-o OUT]",
	 "Adds to the language of TABLE every item that the lowest language of APP has and it\n"
	 "lacks, its label marked \"TRANSLATE:\", as the editor's Synchronize... does, and prints\n"
	 "\"missing: ITEM\" for each in that order. Without -o TABLE itself is rewritten.\n\n"
	 "  --from APP         the newer application or resource file\n"
	 "  -o, --output OUT   write the result to OUT as a message file\n"},
	{"check",
	 CheckCommand,
	 "FILE",
	 {OPTION_AGAINST, OPTION_SLOT, OPTION_NAME},
	 NULL,
	 false,
	 "check FILE [--slot N | --name NAME] [--against FILE2]",
	 "One line per problem a translator must see, with the item: an empty label, a label\n"
	 "still marked \"TRANSLATE:\", white space at either end that differs from the reference\n"
	 "label, printf conversions that differ from the reference's, items only one side has,\n"
	 "repeated items. The reference is the lowest language of FILE2, or the lowest other\n"
	 "language of FILE. Exit status 1 when there is any problem.\n\n"
	 "  --against FILE2    the language to compare with\n"},
	{"export-po",
	 ExportPoCommand,
	 "FILE",
	 {OPTION_SLOT, OPTION_NAME, OPTION_OUTPUT, OPTION_REFERENCE, OPTION_LANGUAGE},
	 NULL,
	 true,
	 "export-po FILE [--slot N | --name NAME] -o OUT.po [--reference FILE2]",
	 "A gettext catalog of one language: msgctxt the item, msgid the reference label (the\n"
	 "lowest other language of FILE, or of FILE2), msgstr the label; a label marked\n"
	 "\"TRANSLATE:\" becomes a fuzzy entry without the mark.\n\n"
	 "  -o, --output OUT   the catalog to write\n"
	 "  --reference FILE2  the language translated from\n"
	 "  --language CODE    the catalog's Language (\"fr\"); guessed from the name otherwise\n"},
	{"import-po",
	 ImportPoCommand,
	 "IN.po",
	 {OPTION_OUTPUT},
	 NULL,
	 true,
	 "import-po IN.po -o OUT",
	 "The table of a gettext catalog written to OUT as a message file: the item from\n"
	 "msgctxt, the label from msgstr, marked \"TRANSLATE:\" where the entry is fuzzy.\n\n"
	 "  -o, --output OUT   the message file to write\n"},
};

const char kProgram[] = "corvax-lang";

// The stream is the caller's choice: standard output when help was asked for, standard error when
// the command is missing.
void
PrintOverview(FILE* out)
{
	fprintf(out,
			"Usage: %s COMMAND [OPTIONS] FILE...\n\n"
			"Reads and writes the languages of applications, resource files, message files\n"
			"and gettext catalogs as the Corvax Language Manager does.\n\nCommands:\n",
			kProgram);
	for (const Command& command : kCommands)
		fprintf(out, "  %s %s\n", kProgram, command.usage);
	fprintf(out,
			"\n  %s COMMAND --help    what a command does\n"
			"  %s --version\n\n"
			"Exit status: 0 on success, 1 when check finds problems, 2 when the input or\n"
			"the arguments cannot be used (nothing is written then).\n",
			kProgram, kProgram);
}

void
PrintCommandHelp(const Command& command)
{
	printf("Usage: %s %s\n\n%s", kProgram, command.usage, command.help);
	for (int option : command.options) {
		// Testing for --slot is enough, as each command that takes it also takes --name and the
		// shared text covers both; the break prints it once.
		if (option == OPTION_SLOT && command.run != PutCommand) {
			printf("%s", kChoiceHelp);
			break;
		}
	}
	printf("  -h, --help         this text\n");
}

// The command is NULL as long as none has been recognised; the hint then points to the general
// help instead of the command's own.
int
UsageError(const Command* command, const std::string& what)
{
	if (command != NULL) {
		fprintf(stderr, "%s: %s: %s (see %s %s --help)\n", kProgram, command->name, what.c_str(),
				kProgram, command->name);
	} else {
		fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, what.c_str(), kProgram);
	}
	return EXIT_UNUSABLE;
}

bool
ParseSlot(const char* text, int32* slot)
{
	char* end = NULL;
	// strtol reports overflow only through errno and does not clear it on success, so an old value
	// would look like a failure.
	errno = 0;
	long value = strtol(text, &end, 10);
	// Empty text needs its own test because strtol then stops at the terminating zero, as it does
	// after a good number. "7" passes, "7x" fails on the leftover character and "50" on the range.
	// On failure the slot is left untouched.
	if (text[0] == '\0' || *end != '\0' || errno != 0 || value < 0 || value >= LANGUAGE_SLOT_COUNT)
		return false;
	*slot = (int32)value;
	return true;
}

// Messages give the long name even when the short letter was typed, so -s 50 is answered with
// "--slot".
const char*
OptionName(int option)
{
	for (const struct option& known : kAllOptions) {
		if (known.val == option)
			return known.name;
	}
	return "?";
}

// Takes the arguments from the command name on, which getopt_long skips as it would a program
// name. Parsing comes first, then the checks that need all options together, and the command runs
// last.
int
RunCommand(const Command& command, int argc, char** argv)
{
	// The command's own options only, so that getopt_long rejects the others.
	std::vector<struct option> options;
	// The leading colon makes getopt_long return ':' for a missing value, so it can be told apart
	// from an unknown option.
	std::string shortOptions = ":";
	for (const struct option& known : kAllOptions) {
		bool allowed = known.val == OPTION_HELP;
		for (int option : command.options)
			allowed = allowed || option == known.val;
		if (!allowed)
			continue;
		options.push_back(known);
		// Only options with a letter go into the short string; the colon after a letter says that
		// it takes a value. For dump the result is ":s:n:f:h".
		if (known.val < 256) {
			shortOptions += (char)known.val;
			if (known.has_arg == required_argument)
				shortOptions += ':';
		}
	}
	// getopt_long finds the end of the table by this row of zeros.
	options.push_back({NULL, 0, NULL, 0});

	CommandArguments arguments;
	optind = 0; // glibc: start afresh on the command's own argument vector
	opterr = 0;
	int option;
	// glibc moves operands behind the options as it goes, so "dump FILE --slot 3" normally works
	// as well as the other order. When an option is repeated the last value stays.
	while ((option = getopt_long(argc, argv, shortOptions.c_str(), options.data(), NULL)) != -1) {
		switch (option) {
		case OPTION_HELP:
			// Answered at once, before operands are counted, so "put --help" works without any
			// file.
			PrintCommandHelp(command);
			return EXIT_OK;
		case OPTION_SLOT:
		case OPTION_TABLE_SLOT: {
			// Both options share the parsing and differ only in the choice they fill; the flag is
			// set once the number proved valid.
			LanguageChoice& choice =
				option == OPTION_SLOT ? arguments.choice : arguments.tableChoice;
			if (!ParseSlot(optarg, &choice.slot)) {
				return UsageError(&command, std::string("--") + OptionName(option) +
												" takes a slot from 0 to " +
												std::to_string(LANGUAGE_SLOT_COUNT - 1));
			}
			choice.hasSlot = true;
			break;
		}
		case OPTION_NAME:
		case OPTION_TABLE_NAME: {
			LanguageChoice& choice =
				option == OPTION_NAME ? arguments.choice : arguments.tableChoice;
			choice.hasName = true;
			choice.name = optarg;
			break;
		}
		case OPTION_FORMAT:
			// Stored unchecked; the value is compared with the command's formats after the loop.
			arguments.format = optarg;
			break;
		case OPTION_OUTPUT:
			arguments.output = optarg;
			break;
		case OPTION_AGAINST:
			arguments.against = optarg;
			break;
		case OPTION_REFERENCE:
			arguments.reference = optarg;
			break;
		case OPTION_FROM:
			arguments.from = optarg;
			break;
		case OPTION_LANGUAGE:
			arguments.language = optarg;
			break;
		case ':':
			return UsageError(&command,
							  std::string("option ") + argv[optind - 1] + " needs a value");
		default:
			return UsageError(&command, std::string("unknown option ") + argv[optind - 1]);
		}
	}
	// What is left from optind on are the operands, including those after "--".
	for (int i = optind; i < argc; i++)
		arguments.operands.push_back(argv[i]);

	// The operands the usage names, no more and no fewer.
	std::vector<std::string> wanted;
	// Splits the names at the spaces, so "TABLE INTO" gives two. With only one operand given,
	// index 1 names the one to ask for: "INTO is missing".
	for (const char* name = command.operands; *name != '\0';) {
		const char* end = strchr(name, ' ');
		if (end == NULL)
			end = name + strlen(name);
		wanted.push_back(std::string(name, end - name));
		name = *end == ' ' ? end + 1 : end;
	}
	if (arguments.operands.size() < wanted.size())
		return UsageError(&command, wanted[arguments.operands.size()] + " is missing");
	// The first operand beyond the wanted ones stands at index wanted.size() and is the one named.
	if (arguments.operands.size() > wanted.size())
		return UsageError(&command, "unexpected " + arguments.operands[wanted.size()]);

	// Elsewhere both options select the language to read, so giving two would be ambiguous. For
	// put they are two properties of the language written and may be combined.
	if (arguments.choice.hasSlot && arguments.choice.hasName && command.run != PutCommand)
		return UsageError(&command, "--slot and --name exclude each other");
	if (arguments.tableChoice.hasSlot && arguments.tableChoice.hasName)
		return UsageError(&command, "--table-slot and --table-name exclude each other");
	if (command.formats != NULL) {
		// The commas at both ends make the search match whole names: ",tsv,json," contains
		// ",json," but not ",js,". Without --format the text before the first comma is taken, here
		// tsv.
		std::string formats = std::string(",") + command.formats + ",";
		if (arguments.format.empty())
			arguments.format = std::string(command.formats, strchr(command.formats, ','));
		else if (formats.find("," + arguments.format + ",") == std::string::npos)
			return UsageError(&command, "unknown format " + arguments.format);
	}
	// An empty value for -o counts as missing too.
	if (command.needsOutput && arguments.output.empty())
		return UsageError(&command, "-o OUT is missing");
	if (command.run == SyncCommand && arguments.from.empty())
		return UsageError(&command, "--from APP is missing");
	// From here on a command can index its operands and use a required output or format without
	// testing for them.
	return command.run(arguments);
}

} // namespace

int
main(int argc, char** argv)
{
	static const struct option kGlobalOptions[] = {
		{"help", no_argument, NULL, 'h'},
		{"version", no_argument, NULL, 'V'},
		{NULL, 0, NULL, 0},
	};
	// getopt_long prints nothing itself, so that errors come out in the form of UsageError.
	opterr = 0;
	int option;
	// '+': stop at the command, whose options are its own.
	while ((option = getopt_long(argc, argv, "+:hV", kGlobalOptions, NULL)) != -1) {
		switch (option) {
		case 'h':
			PrintOverview(stdout);
			return EXIT_OK;
		case 'V':
			printf("%s %s\n", kProgram, CORVAX_LANG_VERSION);
			return EXIT_OK;
		default:
			return UsageError(NULL, std::string("unknown option ") + argv[optind - 1]);
		}
	}
	// Without a command the overview is an error message, hence standard error and status 2, while
	// --help prints the same text with status 0.
	if (optind >= argc) {
		PrintOverview(stderr);
		return EXIT_UNUSABLE;
	}
	const char* name = argv[optind];
	for (const Command& command : kCommands) {
		if (strcmp(command.name, name) == 0) {
			// The command gets its own view of the arguments: for "corvax-lang dump FILE" optind
			// is 1, so it sees two, starting with "dump". These values are computed before
			// RunCommand resets optind.
			int status = command.run == NULL ? EXIT_UNUSABLE
											 : RunCommand(command, argc - optind, argv + optind);
			// Output may still sit in the buffer, so a full disk can show up only at this flush.
			// Such a failure replaces the command's own status with 2, even if the command
			// succeeded.
			if (fflush(stdout) != 0 || ferror(stdout)) {
				fprintf(stderr, "%s: standard output: %s\n", kProgram, strerror(errno));
				return EXIT_UNUSABLE;
			}
			return status;
		}
	}
	return UsageError(NULL, std::string("unknown command ") + name);
}
