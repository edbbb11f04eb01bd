// The strings of the messages kept as 'MSGG' resources in real resource files and
// applications (of either byte order, nested messages included), written again by the
// flattened-message writer: the bytes BMessage::Flatten writes for a message built of the
// same strings, read back through Unflatten and the flattened-message reader.

#include <File.h>
#include <Resources.h>

#include <FlatMessageWriterCompare.h>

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

// One case for each 'MSGG' resource of each real resource file, but for those whose
// messages hold no string.
std::vector<MessageResource>
MessageResources()
{
	std::vector<std::string> paths;
	for (const auto& entry :
		 std::filesystem::directory_iterator(CORVAX_REAL_FIXTURES "/resources")) {
		if (entry.is_regular_file() && entry.path().extension() == ".rsrc")
			paths.push_back(entry.path().string());
	}
	std::sort(paths.begin(), paths.end());
	std::vector<MessageResource> cases;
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
			size_t size;
			const void* data =
				type == B_MESSAGE_TYPE ? resources.LoadResource(type, id, &size) : NULL;
			if (data != NULL && !test::HoldsNoStrings(data, size))
				cases.push_back(MessageResource{stem + "_" + std::to_string(id), path, id});
		}
	}
	return cases;
}

class FlatMessageWriterResourcesTest : public testing::TestWithParam<MessageResource> {};

TEST_P(FlatMessageWriterResourcesTest, WritesTheMessagesStringsAsFlattenDoes)
{
	BFile file(GetParam().path.c_str(), B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	BResources resources(&file, false);
	size_t size;
	const void* data = resources.LoadResource(B_MESSAGE_TYPE, GetParam().id, &size);
	ASSERT_NE(data, nullptr);
	BMessage message;
	ASSERT_EQ(message.Unflatten((const char*)data, (ssize_t)size), B_OK);
	std::vector<BMessage> messages;
	test::CollectMessages(message, &messages);
	for (const BMessage& each : messages) {
		std::vector<test::StringAdd> adds = test::StringAdds(each);
		for (bool withLengths : {false, true})
			EXPECT_EQ(test::WriterDiffersFromFlatten(each.what, adds, withLengths), "");
	}
}

INSTANTIATE_TEST_SUITE_P(Resources, FlatMessageWriterResourcesTest,
						 testing::ValuesIn(MessageResources()),
						 [](const testing::TestParamInfo<MessageResource>& caseInfo) {
							 return caseInfo.param.name;
						 });

} // namespace
