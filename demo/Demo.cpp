// corvax-demo [FILE]
//
// Builds a small French language, stores it as the resource 'MSGG' of slot 0 in FILE (a
// resource file; default corvax-demo.rsrc in the working directory), reads the file
// again and prints every language it holds with its entries.

#include <File.h>
#include <Message.h>
#include <Resources.h>
#include <String.h>

#include <ProgramOptions.h>

#include <cstdio>

// Round-trips one language through a resource file. main fills a BMessage whose field names are
// the identifiers and whose strings are the labels, flattens it into a resource at the ID of slot
// 0, and closes that file before a second BFile and BResources read it back. The reading loop
// tries the 50 IDs from kLanguageIdBase on. A failed write ends the program with status 1; a
// language that cannot be unflattened is only reported.
static const type_code kLanguageType = 'MSGG';
static const int32 kLanguageIdBase = 'QVRg';
static const int32 kLanguageSlotCount = 50;

static const char* const kProgram = "corvax-demo";

// Reads the options; false with the exit status when the program ends here.
static bool
ReadOptions(int argc, char** argv, int* exitStatus)
{
	static const ProgramHelp kHelp = {
		kProgram, "[FILE]",
		"Write a small French language into FILE (a resource file or an application;\n"
		"default corvax-demo.rsrc) as the language resource of slot 0, then read\n"
		"the file again and print every language it holds.\n"};
	if (!ReadHelpAndVersion(argc, argv, kHelp, exitStatus))
		return false;
	// optind is the index of the first operand after the options: two file names give argc 3 and
	// optind 1, and 3 - 1 = 2 is refused with status 2.
	if (argc - optind > 1) {
		fprintf(stderr, "%s: one file at most\nTry '%s --help' for more information.\n", kProgram,
				kProgram);
		*exitStatus = 2;
		return false;
	}
	return true;
}

int
main(int argc, char** argv)
{
	int exitStatus = 0;
	if (!ReadOptions(argc, argv, &exitStatus))
		return exitStatus;
	const char* path = optind < argc ? argv[optind] : "corvax-demo.rsrc";

	BMessage language;
	language.AddString("MENU_FILE", "Fichier");
	language.AddString("MENU_OPEN", "Ouvrir...");
	language.AddString("MENU_QUIT", "Quitter");

	{
		BFile file(path, B_READ_WRITE | B_CREATE_FILE);
		if (file.InitCheck() != B_OK) {
			fprintf(stderr, "cannot open %s\n", path);
			return 1;
		}
		// The false keeps the resources the file already holds, so languages in other slots
		// survive and are printed below too.
		BResources resources(&file, false);
		ssize_t size = language.FlattenedSize();
		char* data = new char[size];
		status_t status = language.Flatten(data, size);
		if (status == B_OK)
			status = resources.AddResource(kLanguageType, kLanguageIdBase, data, size, "French");
		// AddResource changes only the list in memory; Sync writes it to the file.
		if (status == B_OK)
			status = resources.Sync();
		delete[] data;
		if (status != B_OK) {
			fprintf(stderr, "cannot write the language into %s (%d)\n", path, (int)status);
			return 1;
		}
	}

	BFile file(path, B_READ_ONLY);
	BResources resources(&file, false);
	for (int32 slot = 0; slot < kLanguageSlotCount; slot++) {
		size_t length;
		const char* name;
		if (!resources.GetResourceInfo(kLanguageType, kLanguageIdBase + slot, &name, &length))
			continue;
		// The data belongs to resources and is not freed here.
		const void* data = resources.LoadResource(kLanguageType, kLanguageIdBase + slot, &length);
		BMessage message;
		if (data == NULL || message.Unflatten((const char*)data, length) != B_OK) {
			printf("slot %d: \"%s\" cannot be read\n", (int)slot, name);
			continue;
		}
		printf("slot %d: \"%s\"\n", (int)slot, name);
		char* item;
		type_code type;
		for (int32 i = 0; message.GetInfo(B_STRING_TYPE, i, &item, &type) == B_OK; i++) {
			BString label;
			message.FindString(item, &label);
			printf("  %s = %s\n", item, label.String());
		}
	}
	return 0;
}
