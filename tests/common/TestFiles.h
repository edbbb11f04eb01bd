#ifndef _TEST_FILES_H
#define _TEST_FILES_H

// Temporary folders and file copies for tests that write files.

#include <gtest/gtest.h>

#include <cstdlib>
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
