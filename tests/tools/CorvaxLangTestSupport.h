#ifndef _CORVAX_LANG_TEST_SUPPORT_H
#define _CORVAX_LANG_TEST_SUPPORT_H

// What the command tool's tests share: small fixture files made with the storage
// functions, and running the tool as a process.

#include "Subprocess.h"
#include "TestFiles.h"

#include <LanguageDefs.h>
#include <LanguageResource.h>
#include <MessageFile.h>

#include <File.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvax_lang_test {

struct Result {
	int status = -1;
	std::string out;
	std::string err;
};

// Runs corvax-lang with the arguments, at most 60 seconds.
inline Result
RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
{
	std::vector<std::string> argv = {CORVAX_LANG};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	std::vector<std::string> env = environment;
	subprocess::PassOn(&env, "PATH");
	subprocess::PassOn(&env, "ASAN_OPTIONS");
	subprocess::PassOn(&env, "UBSAN_OPTIONS");
	subprocess::Process process;
	Result result;
	if (!process.Start(argv, env))
		return result;
	if (!process.Wait(60000))
		return result;
	result.status = process.ExitStatus();
	result.out = process.Stdout();
	result.err = process.Stderr();
	return result;
}

inline void
WriteMessage(const std::string& path, const LanguageEntryList& entries)
{
	BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	ASSERT_EQ(WriteMessageFile(entries, &file), B_OK);
}

struct Language {
	int32 slot;
	const char* name;
	LanguageEntryList entries;
};

// A resource file (or, over a copy of a program, an application) holding the languages.
inline void
AddLanguages(const std::string& path, const std::vector<Language>& languages, bool clobber)
{
	BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	BResources resources(&file, clobber);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	for (const Language& language : languages) {
		BMessage message;
		BuildLanguageMessage(language.entries, &message);
		ASSERT_EQ(AddLanguageResource(&resources, language.slot, language.name, message), B_OK);
	}
	ASSERT_EQ(resources.Sync(), B_OK);
}

inline std::string
ReadText(const std::string& path)
{
	std::vector<char> bytes = ReadWholeFile(path);
	return std::string(bytes.begin(), bytes.end());
}

} // namespace corvax_lang_test

#endif // _CORVAX_LANG_TEST_SUPPORT_H
