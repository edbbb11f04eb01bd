#ifndef _TEST_FILES_H
#define _TEST_FILES_H

// Temporary folders and file copies for tests that write files.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder under the temporary directory, removed with everything in it when the
// object goes.
class TemporaryFolder {
public:
	TemporaryFolder()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "corvax-XXXXXX").string();
		std::vector<char> buffer(pattern.begin(), pattern.end());
		buffer.push_back('\0');
		if (mkdtemp(buffer.data()) != NULL)
			fPath = buffer.data();
	}
	~TemporaryFolder()
	{
		std::error_code ignored;
		if (!fPath.empty())
			std::filesystem::remove_all(fPath, ignored);
	}

	const std::string& Path() const { return fPath; }
	std::string operator/(const std::string& name) const { return fPath + "/" + name; }

private:
	std::string fPath;
};

inline std::vector<char>
ReadWholeFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<char>((std::istreambuf_iterator<char>(in)),
							 std::istreambuf_iterator<char>());
}

// The dynamic loader a 64-bit executable names (its PT_INTERP), or "" for none. A program
// started through it ("loader program") is an ordinary file to the system, which may be
// written while the program runs.
inline std::string
LoaderOf(const std::string& path)
{
	std::vector<char> bytes = ReadWholeFile(path);
	if (bytes.size() < 64 || bytes[4] != 2)
		return "";
	auto read = [&](size_t offset, size_t size) {
		uint64_t value = 0;
		if (offset + size <= bytes.size())
			memcpy(&value, &bytes[offset], size);
		return value;
	};
	uint64_t headers = read(0x20, 8);
	uint64_t entrySize = read(0x36, 2), count = read(0x38, 2);
	for (uint64_t i = 0; i < count; i++) {
		uint64_t entry = headers + i * entrySize;
		if (read(entry, 4) != 3) // PT_INTERP
			continue;
		uint64_t offset = read(entry + 8, 8), size = read(entry + 0x20, 8);
		if (offset + size > bytes.size() || size == 0)
			return "";
		return std::string(&bytes[offset], size - 1);
	}
	return "";
}

inline void
WriteWholeFile(const std::string& path, const std::vector<char>& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), bytes.size());
}

// Copies a file with its permission bits (an executable stays executable).
inline bool
CopyFile(const std::string& from, const std::string& to)
{
	std::error_code error;
	return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
									  error);
}

#endif // _TEST_FILES_H
