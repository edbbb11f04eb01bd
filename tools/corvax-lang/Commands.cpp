// What each command does, on top of the storage functions that the editor's readers and
// writers use. Every command reads and checks all its input before it writes anything,
// so that unusable input leaves every file as it was.

#include "Commands.h"

#include "TextFormat.h"

#include <HeaderFile.h>
#include <LabelCheck.h>
#include <LanguageDefs.h>
#include <LanguageSlot.h>
#include <PoCatalog.h>

#include <BufferIO.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace {

// Each command turns parsed arguments into an exit status. The usual path opens a LanguageFile,
// reads one language into a LanguageTable, builds the whole result in memory, and then prints it
// or hands it to a storage function. Fail reports an error and supplies the status to return. The
// helpers share no state; ReadReference is given the already opened file because the reference may
// come from that same file.
const char kUnfinishedMark[] = "TRANSLATE:";

size_t
CountUnfinished(const LanguageEntryList& entries)
{
	size_t count = 0;
	for (const LanguageEntry& entry : entries) {
		// Only the start of the label is compared. sizeof counts the terminating zero, so one less
		// gives the mark's 10 characters: "TRANSLATE:Quit" counts, "Quit TRANSLATE:" does not.
		if (entry.label.compare(0, sizeof(kUnfinishedMark) - 1, kUnfinishedMark) == 0)
			count++;
	}
	return count;
}

void
Print(const std::string& text)
{
	// The result is not looked at here: a failed write leaves the stream's error flag set, and
	// main tests that after the command returns.
	fwrite(text.data(), 1, text.size(), stdout);
}

bool
Exists(const std::string& path)
{
	struct stat info;
	// True for whatever stat can reach, directories included. It follows symbolic links, so a
	// dangling link counts as missing.
	return stat(path.c_str(), &info) == 0;
}

std::string
BaseName(const std::string& path)
{
	size_t slash = path.find_last_of('/');
	// "po/fr.msg" gives "fr.msg"; a path without a slash comes back whole.
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a file and reads the language the choice names.
bool
ReadChosen(const std::string& path, const LanguageChoice& choice, LanguageFile* file,
		   LanguageTable* table)
{
	std::string error;
	// Read is tried only after Open succeeded, so the error text belongs to the first step that
	// failed. The file stays with the caller, which may need it for ReadReference.
	if (!file->Open(path, &error) || !file->Read(choice, table, &error)) {
		Fail(path, error);
		return false;
	}
	return true;
}

// The language a table is compared with or translated from: the lowest language of
// `againstPath` (other than the table's own when that is the same file), or without it
// the lowest other language of the table's file. False on an error, which is reported;
// `*found` tells whether there is a reference.
bool
ReadReference(LanguageFile* file, const LanguageTable& table, const std::string& againstPath,
			  LanguageTable* reference, bool* found)
{
	std::string error;
	// Slots start at 0, so -1 excludes none of them when the table has no slot.
	int32 own = table.hasSlot ? table.slot : -1;
	if (againstPath.empty()) {
		*found = file->Kind() == LANGUAGE_RESOURCES && file->ReadOther(own, reference, &error);
		// A false result alone is no error: the file may simply hold no second language, and the
		// caller then works without a reference. Only a filled error text makes this a failure.
		// The comma expression reports it and still returns false.
		if (!error.empty())
			return Fail(file->Path(), error), false;
		return true;
	}
	// A table must not become its own reference. With slot 3 of an application compared against
	// that same application, slot 3 is passed over; in a different file no slot is.
	LanguageFile against;
	if (!against.Open(againstPath, &error))
		return Fail(againstPath, error), false;
	*found = against.ReadOther(against.SameFile(*file) ? own : -1, reference, &error);
	// Here the user named the file, so finding no reference is an error, unlike above. An empty
	// error text means that the read worked but found nothing suitable.
	if (!*found) {
		Fail(againstPath, error.empty() ? "holds no other language" : error);
		return false;
	}
	return true;
}

// PO-Revision-Date: the time that SOURCE_DATE_EPOCH gives, for builds that must come out
// the same each time, otherwise now; in UTC.
std::string
RevisionDate()
{
	time_t now = time(NULL);
	const char* epoch = getenv("SOURCE_DATE_EPOCH");
	if (epoch != NULL && epoch[0] != '\0') {
		char* end = NULL;
		long long value = strtoll(epoch, &end, 10);
		// The whole value must be a number that is not negative; "12x" or "-5" is ignored and the
		// current time stays.
		if (end != NULL && *end == '\0' && value >= 0)
			now = (time_t)value;
	}
	struct tm parts;
	gmtime_r(&now, &parts);
	char text[32];
	// The offset can be fixed text because gmtime_r already splits the time in UTC. An epoch of 0
	// gives "1970-01-01 00:00+0000".
	strftime(text, sizeof(text), "%Y-%m-%d %H:%M+0000", &parts);
	return text;
}

// Appends the three leading fields without braces or a final separator, which the callers add.
// Slot 0 named French gives 0, 1364611687 and French, with tabs between them in the text form.
// Absent values become null in JSON and "-" in text.
void
AppendSlotFields(std::string* out, const LanguageTable& table, bool json)
{
	if (json) {
		out->append("\"slot\": ");
		out->append(table.hasSlot ? std::to_string(table.slot) : "null");
		out->append(", \"id\": ");
		out->append(table.hasSlot ? std::to_string(LanguageResourceID(table.slot)) : "null");
		out->append(", \"name\": ");
		if (table.hasName)
			AppendJsonString(out, table.name);
		else
			out->append("null");
		return;
	}
	out->append(table.hasSlot ? std::to_string(table.slot) : "-").push_back('\t');
	out->append(table.hasSlot ? std::to_string(LanguageResourceID(table.slot)) : "-");
	out->push_back('\t');
	if (table.hasName)
		AppendEscaped(out, table.name);
	else
		out->push_back('-');
}

} // namespace

// Stopping is left to the caller: most return this result at once, but ListCommand keeps it as its
// status and goes on.
int
Fail(const std::string& file, const std::string& what)
{
	fprintf(stderr, "corvax-lang: %s: %s\n", file.c_str(), what.c_str());
	return EXIT_UNUSABLE;
}

int
ListCommand(const CommandArguments& arguments)
{
	const std::string& path = arguments.operands[0];
	bool json = arguments.format == "json";
	LanguageFile file;
	std::string error;
	if (!file.Open(path, &error))
		return Fail(path, error);

	std::vector<LanguageTable> tables;
	int status = EXIT_OK;
	if (file.Kind() == LANGUAGE_RESOURCES) {
		// Slots are read one by one, so a language that cannot be read is reported and turns the
		// status to 2 while the others are still listed.
		for (const LanguageSlotInfo& info : file.Languages()) {
			LanguageTable table;
			if (file.ReadSlot(info.slot, &table, &error))
				tables.push_back(std::move(table));
			else
				status = Fail(path, error);
		}
	} else {
		LanguageTable table;
		file.Read(LanguageChoice(), &table, &error);
		tables.push_back(std::move(table));
	}

	std::string out;
	if (json)
		out.append("[");
	for (size_t i = 0; i < tables.size(); i++) {
		const LanguageTable& table = tables[i];
		std::string entries = std::to_string(table.entries.size());
		std::string unfinished = std::to_string(CountUnfinished(table.entries));
		if (json) {
			// The comma goes before every object except the first, so no trailing comma is left to
			// remove at the end.
			out.append(i == 0 ? "\n  {" : ",\n  {");
			AppendSlotFields(&out, table, true);
			out.append(", \"entries\": ").append(entries);
			out.append(", \"unfinished\": ").append(unfinished).append("}");
		} else {
			AppendSlotFields(&out, table, false);
			out.append("\t").append(entries).append("\t").append(unfinished).append("\n");
		}
	}
	// With no languages the bracket closes on the same line, giving "[]"; otherwise it gets a line
	// of its own.
	if (json)
		out.append(tables.empty() ? "]\n" : "\n]\n");
	Print(out);
	return status;
}

int
DumpCommand(const CommandArguments& arguments)
{
	const std::string& path = arguments.operands[0];
	LanguageFile file;
	LanguageTable table;
	if (!ReadChosen(path, arguments.choice, &file, &table))
		return EXIT_UNUSABLE;

	std::string out;
	// Only an estimate to save reallocations; longer entries still fit because the string grows.
	out.reserve(table.entries.size() * 48 + 64);
	if (arguments.format == "json") {
		out.append("{");
		AppendSlotFields(&out, table, true);
		out.append(", \"entries\": [");
		for (size_t i = 0; i < table.entries.size(); i++) {
			out.append(i == 0 ? "\n  {\"item\": " : ",\n  {\"item\": ");
			AppendJsonString(&out, table.entries[i].item);
			out.append(", \"label\": ");
			AppendJsonString(&out, table.entries[i].label);
			out.append("}");
		}
		out.append(table.entries.empty() ? "]}\n" : "\n]}\n");
	} else {
		// Escaping keeps tabs and line feeds inside an item or label from being taken for the
		// separators, so each entry stays on one line.
		for (const LanguageEntry& entry : table.entries) {
			AppendEscaped(&out, entry.item);
			out.push_back('\t');
			AppendEscaped(&out, entry.label);
			out.push_back('\n');
		}
	}
	Print(out);
	return EXIT_OK;
}

int
ImportHeaderCommand(const CommandArguments& arguments)
{
	const std::string& path = arguments.operands[0];
	struct stat info;
	// POSIX lets a directory be opened for reading, so it is refused here before InitCheck is
	// relied on. A failed stat is passed over, since opening the file below reports the reason.
	if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
		return Fail(path, StatusText(B_IS_A_DIRECTORY));
	BFile header(path.c_str(), B_READ_ONLY);
	if (header.InitCheck() != B_OK)
		return Fail(path, StatusText(header.InitCheck()));

	// As the editor reads a header: in blocks, through a buffer.
	BBufferIO input(&header, 65536, false);
	LanguageEntryList entries;
	ReadHeaderFile(&input, [&entries](LanguageEntry&& entry) { entries.push_back(entry); });

	std::string error;
	if (!WriteMessageFileAt(arguments.output, entries, &error))
		return Fail(arguments.output, error);
	return EXIT_OK;
}

int
PutCommand(const CommandArguments& arguments)
{
	const std::string& tablePath = arguments.operands[0];
	const std::string& intoPath = arguments.operands[1];
	LanguageFile tableFile;
	LanguageTable table;
	// Two choices are in play: tableChoice selects the language to read from TABLE, while choice
	// describes where it goes in INTO.
	if (!ReadChosen(tablePath, arguments.tableChoice, &tableFile, &table))
		return EXIT_UNUSABLE;

	// The target must take resources before anything is written; a missing one becomes a
	// resource file, as "Save Into App..." makes it.
	LanguageFile into;
	// Kept for later as well: a target that does not exist has no language whose name could be
	// taken over.
	bool intoExists = Exists(intoPath);
	std::string error;
	if (intoExists) {
		if (!into.Open(intoPath, &error))
			return Fail(intoPath, error);
		if (into.Kind() != LANGUAGE_RESOURCES)
			return Fail(intoPath, "not a resource file or application");
	}

	if (!arguments.choice.hasSlot && !table.hasSlot)
		return Fail(tablePath, "has no slot of its own: give --slot");
	// The slot is settled before the name because the last source for a name is the language now
	// in that slot.
	int32 slot = arguments.choice.hasSlot ? arguments.choice.slot : table.slot;

	std::string name;
	if (arguments.choice.hasName) {
		name = arguments.choice.name;
	} else if (table.hasName) {
		name = table.name;
	} else {
		LanguageTable present;
		// Last resort after --name and the table's own name. Putting a nameless message file into
		// slot 0, where "English" is, replaces the entries and keeps the name "English".
		if (!intoExists || !into.ReadSlot(slot, &present, &error))
			return Fail(tablePath, "has no language name of its own: give --name");
		name = present.name;
	}

	if (!PutLanguageInto(intoPath, slot, name, table.entries, &error))
		return Fail(intoPath, error);
	return EXIT_OK;
}

int
SyncCommand(const CommandArguments& arguments)
{
	const std::string& tablePath = arguments.operands[0];
	LanguageFile tableFile;
	LanguageTable table;
	if (!ReadChosen(tablePath, arguments.choice, &tableFile, &table))
		return EXIT_UNUSABLE;
	// Without -o the result goes back in TABLE's own form, and the writers used below make only
	// language resources and message files.
	if (arguments.output.empty() && tableFile.Kind() == LANGUAGE_CATALOG)
		return Fail(tablePath, "a catalog is brought up to date with msgmerge; give -o OUT "
							   "for a message file");

	// The source is read as the editor's synchronization reads it: the lowest slot of a
	// resource file or application.
	LanguageFile source;
	std::string error;
	if (!source.Open(arguments.from, &error))
		return Fail(arguments.from, error);
	if (source.Kind() != LANGUAGE_RESOURCES)
		return Fail(arguments.from, "not a resource file or application");
	LanguageTable sourceTable;
	if (!source.Read(LanguageChoice(), &sourceTable, &error))
		return Fail(arguments.from, error);

	std::string missing;
	// One call yields both the entries to add and the lines to print. If TABLE has HELLO and the
	// source has HELLO and QUIT, only QUIT is added and reported.
	LanguageEntryList added = MissingEntries(table.entries, sourceTable.entries, &missing);
	LanguageEntryList entries = table.entries;
	// Additions go to the end, so existing entries keep their order and labels.
	entries.insert(entries.end(), added.begin(), added.end());

	bool written;
	std::string target = arguments.output.empty() ? tablePath : arguments.output;
	// Only a resource file rewritten in place needs the slot and name; with -o the result is a
	// message file even when TABLE is an application.
	if (arguments.output.empty() && tableFile.Kind() == LANGUAGE_RESOURCES)
		written = PutLanguageInto(target, table.slot, table.name, entries, &error);
	else
		written = WriteMessageFileAt(target, entries, &error);
	if (!written)
		return Fail(target, error);
	// Printed after the write succeeded, so a failed run does not list items as added.
	Print(missing);
	return EXIT_OK;
}

int
CheckCommand(const CommandArguments& arguments)
{
	const std::string& path = arguments.operands[0];
	LanguageFile file;
	LanguageTable table;
	if (!ReadChosen(path, arguments.choice, &file, &table))
		return EXIT_UNUSABLE;
	LanguageTable reference;
	bool hasReference = false;
	// Having no reference is acceptable without --against; CheckLabels then gets NULL.
	if (!ReadReference(&file, table, arguments.against, &reference, &hasReference))
		return EXIT_UNUSABLE;

	LabelProblemList problems =
		CheckLabels(table.entries, hasReference ? &reference.entries : NULL);
	std::string out;
	for (const LabelProblem& problem : problems) {
		AppendEscaped(&out, problem.item);
		out.append(": ").append(DescribeLabelProblem(problem)).push_back('\n');
	}
	Print(out);
	// Problems give status 1, distinct from the 2 of unusable input, so a build can tell the two
	// apart.
	return problems.empty() ? EXIT_OK : EXIT_PROBLEMS;
}

int
ExportPoCommand(const CommandArguments& arguments)
{
	const std::string& path = arguments.operands[0];
	LanguageFile file;
	LanguageTable table;
	if (!ReadChosen(path, arguments.choice, &file, &table))
		return EXIT_UNUSABLE;
	LanguageTable reference;
	bool hasReference = false;
	if (!ReadReference(&file, table, arguments.reference, &reference, &hasReference))
		return EXIT_UNUSABLE;

	PoCatalogHeader header;
	// Only the last part of the path, so the catalog does not depend on the directory the file
	// lies in.
	header.project = BaseName(path);
	header.revisionDate = RevisionDate();
	// Set before the language code, which is derived from this name unless --language gives one.
	header.languageName = table.hasName ? table.name : "";
	header.language =
		!arguments.language.empty() ? arguments.language : PoLanguageCode(header.languageName);
	header.generator = "corvax-lang " CORVAX_LANG_VERSION;
	header.hasSlot = table.hasSlot;
	header.slot = table.slot;

	std::string catalog;
	std::string error;
	// The catalog is completed in memory first. A failure here is reported against the input file,
	// a failed write below against the output.
	if (WritePoCatalog(table.entries, hasReference ? &reference.entries : NULL, header, &catalog,
					   &error) != B_OK)
		return Fail(path, error);
	if (!WriteCatalogAt(arguments.output, catalog, &error))
		return Fail(arguments.output, error);
	return EXIT_OK;
}

int
ImportPoCommand(const CommandArguments& arguments)
{
	const std::string& path = arguments.operands[0];
	LanguageFile file;
	LanguageTable table;
	std::string error;
	if (!file.Open(path, &error, true) || !file.Read(LanguageChoice(), &table, &error))
		return Fail(path, error);
	// Only the entries are passed on; a slot or name read from the catalog does not reach OUT.
	if (!WriteMessageFileAt(arguments.output, table.entries, &error))
		return Fail(arguments.output, error);
	return EXIT_OK;
}
