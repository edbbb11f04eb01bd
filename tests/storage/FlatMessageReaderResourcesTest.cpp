// The messages kept as 'MSGG' resources in real resource files and applications (of
// either byte order, among them a message of the other byte order than its container),
// read by the flattened-message reader as Unflatten reads them.

#include <File.h>
#include <Resources.h>

#include <FlatMessageCompare.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct MessageResource {
	std::string name;
	std::string path;
	int32 id;
};

void
PrintTo(const MessageResource& c, std::ostream* os)
{
	*os << c.name;
}

// One case for each 'MSGG' resource of each resource file among the fixtures.
std::vector<MessageResource>
MessageResources()
{
	std::vector<MessageResource> cases;
	for (const char* folder : {CORVAX_REAL_FIXTURES "/resources", CORVAX_FIXTURES}) {
		std::vector<std::string> paths;
		for (const auto& entry : std::filesystem::directory_iterator(folder)) {
			if (entry.is_regular_file() && entry.path().extension() == ".rsrc")
				paths.push_back(entry.path().string());
		}
		std::sort(paths.begin(), paths.end());
		for (const std::string& path : paths) {
			std::string stem;
			for (char c : std::filesystem::path(path).stem().string())
				stem += isalnum((unsigned char)c) ? c : '_';
			BFile file(path.c_str(), B_READ_ONLY);
			BResources resources(&file, false);
			type_code type;
			int32 id;
			const char* name;
			size_t length;
			for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &length); i++) {
				if (type == B_MESSAGE_TYPE)
					cases.push_back(MessageResource{stem + "_" + std::to_string(id), path, id});
			}
		}
	}
	return cases;
}

class FlatMessageReaderResourcesTest : public testing::TestWithParam<MessageResource> {};

TEST_P(FlatMessageReaderResourcesTest, ReadsTheMessageAsUnflattenDoes)
{
	BFile file(GetParam().path.c_str(), B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	BResources resources(&file, false);
	size_t size;
	const void* data = resources.LoadResource(B_MESSAGE_TYPE, GetParam().id, &size);
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(test::ReaderDiffersFromUnflatten((const uint8*)data, size), "");
}

INSTANTIATE_TEST_SUITE_P(Resources, FlatMessageReaderResourcesTest,
						 testing::ValuesIn(MessageResources()),
						 [](const testing::TestParamInfo<MessageResource>& caseInfo) {
							 return caseInfo.param.name;
						 });

} // namespace
