/*
 * Table-driven checks of FileKindFor, which judges a file by its name, its bytes and their count.
 * Each KindCase row becomes one test of FileKindCases, whose single body compares the kind
 * returned with the kind expected. The rows fix an order: known leading bytes win over the name,
 * so lang.h holding 1BOF is a message, while strings.hpp without a byte is still a header.
 */
#include <FileKind.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct KindCase {
	const char* name;
	const char* fileName;
	// A plain literal ends at its first NUL here, so "FOB1\0\0" gives four bytes; a row whose NULs
	// matter passes a length.
	std::string bytes;
	file_kind kind;
};

class FileKindCases : public ::testing::TestWithParam<KindCase> {};

TEST_P(FileKindCases, TellsTheKind)
{
	const KindCase& test = GetParam();
	EXPECT_EQ(FileKindFor(test.fileName, test.bytes.data(), test.bytes.size()), test.kind);
}

INSTANTIATE_TEST_SUITE_P(
	Magics, FileKindCases,
	::testing::Values(
		KindCase{"R5LittleEndian", "French", std::string("1BOF\x01\x00", 6), FILE_KIND_MESSAGE},
		KindCase{"R5BigEndian", "French", "FOB1\0\0", FILE_KIND_MESSAGE},
		KindCase{"Haiku", "French", "HMF1", FILE_KIND_MESSAGE},
		KindCase{"Dano", "French", "2BOF", FILE_KIND_MESSAGE},
		KindCase{"ResourceFile", "French", std::string("RS\0\0\x00\x10\x4f\x44", 8),
				 FILE_KIND_RESOURCES},
		KindCase{"ResourceFileOddMagic", "Indexer", std::string("RSy!\x00\x10\x4f\x44", 8),
				 FILE_KIND_RESOURCES},
		KindCase{"ResourceFilePowerPC", "x", "Joy!resf", FILE_KIND_RESOURCES},
		KindCase{"Executable", "app",
				 "\x7f"
				 "ELF\x02\x01",
				 FILE_KIND_RESOURCES},
		KindCase{"RsWithoutContainer", "x", "RS are initials", FILE_KIND_OTHER},
		KindCase{"Header", "strings.h", "#define TITLE \"Untitled\"\n", FILE_KIND_HEADER},
		KindCase{"HeaderPlusPlus", "/a.b/strings.hpp", "", FILE_KIND_HEADER},
		KindCase{"DotInFolderOnly", "/a.h/strings", "text", FILE_KIND_OTHER},
		KindCase{"MessageNamedLikeAHeader", "lang.h", "1BOF", FILE_KIND_MESSAGE},
		KindCase{"ShortFile", "x", "FO", FILE_KIND_OTHER},
		KindCase{"Empty", "x", "", FILE_KIND_OTHER}),
	[](const ::testing::TestParamInfo<KindCase>& testInfo) {
		return std::string(testInfo.param.name);
	});

} // namespace
