// What crosses the application link: references travel as paths and come back as
// references to the same files; frames are found however the bytes are split; each
// signature gets a socket of its own in a folder only its user may enter.

#include "LinkFrame.h"
#include "LinkAddress.h"
#include "TestFiles.h"

#include <EntryRef.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace BPrivate;

namespace {

// An entry that cannot be resolved gives "", so comparing it with a real path fails.
std::string
PathOf(const entry_ref& ref)
{
	char path[PATH_MAX];
	return path_for_ref(ref, path, sizeof(path)) == B_OK ? path : "";
}

// The message a frame carries, as the receiving side reads it.
status_t
Decode(const std::vector<uint8>& frame, BMessage* message, std::string* error)
{
	EXPECT_GE(frame.size(), kLinkHeaderSize);
	// The header is skipped unread: DecodeLinkPayload takes only what follows it, the same part
	// that LinkFrameReader::TakeFrame hands out.
	return DecodeLinkPayload(frame.data() + kLinkHeaderSize, frame.size() - kLinkHeaderSize,
							 message, error);
}

TEST(LinkFrame, ReferencesCrossAsPathsAndComeBackToTheSameFiles)
{
	TemporaryFolder folder;
	std::vector<std::string> paths = {folder / "French", folder / "German"};
	BMessage refs(B_REFS_RECEIVED);
	for (const std::string& path : paths) {
		// The temporary stream closes at the end of the statement, so the file is on disk before
		// its reference is made.
		std::ofstream(path) << "x";
		entry_ref ref;
		ASSERT_EQ(ref_for_path(path.c_str(), &ref), B_OK);
		refs.AddRef("refs", &ref);
	}
	refs.AddInt32("count", 2);

	std::vector<uint8> frame;
	ASSERT_EQ(EncodeLinkFrame(refs, &frame), B_OK);
	// On the wire: the paths, no device and inode of this process's making.
	BMessage wire;
	// Unflattened directly, not through Decode, which would already have turned the paths back
	// into references.
	ASSERT_EQ(
		wire.Unflatten((const char*)frame.data() + kLinkHeaderSize, frame.size() - kLinkHeaderSize),
		B_OK);
	type_code type;
	EXPECT_NE(wire.GetInfo("refs", &type), B_OK);
	// Index 1 must hold the second path: several references under one name keep their order as
	// paths.
	EXPECT_STREQ(wire.GetString("_link_path:refs", 1, ""), paths[1].c_str());

	BMessage received;
	std::string error;
	ASSERT_EQ(Decode(frame, &received, &error), B_OK) << error;
	EXPECT_EQ(received.what, (uint32)B_REFS_RECEIVED);
	int32 count = 0;
	ASSERT_EQ(received.GetInfo("refs", &type, &count), B_OK);
	EXPECT_EQ(type, (uint32)B_REF_TYPE);
	ASSERT_EQ(count, 2);
	for (int32 i = 0; i < 2; i++) {
		entry_ref ref;
		ASSERT_EQ(received.FindRef("refs", i, &ref), B_OK);
		EXPECT_EQ(PathOf(ref), paths[i]);
	}
	EXPECT_EQ(received.GetInt32("count", 0), 2);
	// "refs" and "count" only; a "_link_path:refs" left in the message would make three.
	EXPECT_EQ(received.CountNames(B_ANY_TYPE), 2);
}

TEST(LinkFrame, WhatHasNoMeaningElsewhereIsNotSent)
{
	BMessage withPointer('EW06');
	withPointer.AddPointer("window", &withPointer);
	std::vector<uint8> frame;
	EXPECT_EQ(EncodeLinkFrame(withPointer, &frame), B_BAD_TYPE);

	BMessage unknownFolder(B_REFS_RECEIVED);
	// A device and inode that name no folder, so there is no path to send in the reference's
	// place.
	entry_ref nowhere(-5, 12345, "file");
	unknownFolder.AddRef("refs", &nowhere);
	EXPECT_EQ(EncodeLinkFrame(unknownFolder, &frame), B_ENTRY_NOT_FOUND);
}

TEST(LinkFrame, OversizedMessageIsNotSent)
{
	BMessage big('EW06');
	// The data alone fills the largest payload, so what flattening adds around it takes the
	// message over the limit.
	std::vector<char> data(kLinkMaxPayload, 'x');
	big.AddData("data", B_RAW_TYPE, data.data(), data.size());
	std::vector<uint8> frame;
	EXPECT_EQ(EncodeLinkFrame(big, &frame), B_BAD_VALUE);
}

TEST(LinkFrameReader, FramesAreFoundHoweverTheBytesAreSplit)
{
	std::vector<uint8> first, second;
	ASSERT_EQ(EncodeLinkFrame(BMessage('EW03'), &first), B_OK);
	BMessage save(B_SAVE_REQUESTED);
	save.AddString("name", "French");
	ASSERT_EQ(EncodeLinkFrame(save, &second), B_OK);
	std::vector<uint8> stream = first;
	stream.insert(stream.end(), second.begin(), second.end());

	// Down to single bytes, where header and payload both arrive in pieces, and up to both frames
	// in one call.
	for (size_t chunk : {(size_t)1, (size_t)3, (size_t)7, stream.size()}) {
		SCOPED_TRACE(chunk);
		LinkFrameReader reader;
		std::vector<uint32> whats;
		size_t at = 0;
		// Add may take less than it is offered; the rest is offered again from `at`. At most one
		// frame is taken out after each Add, so with the whole stream as one chunk both messages
		// are found only if Add stops at the end of the first frame.
		while (at < stream.size()) {
			size_t size = std::min(chunk, stream.size() - at);
			size_t used;
			std::string error;
			ASSERT_EQ(reader.Add(stream.data() + at, size, &used, &error), B_OK) << error;
			// Without progress the loop would never end.
			ASSERT_GT(used, 0u);
			at += used;
			std::vector<uint8> payload;
			if (reader.TakeFrame(&payload)) {
				BMessage message;
				ASSERT_EQ(DecodeLinkPayload(payload.data(), payload.size(), &message, &error),
						  B_OK);
				whats.push_back(message.what);
			}
		}
		EXPECT_EQ(whats, (std::vector<uint32>{'EW03', B_SAVE_REQUESTED}));
		EXPECT_FALSE(reader.HasPartialFrame());
	}
}

TEST(LinkFrameReader, BadMagicIsRefusedAtItsFirstWrongByte)
{
	LinkFrameReader reader;
	// 'L' can begin the magic and is accepted; 'X' cannot follow it and is refused at once, before
	// a whole header has come.
	const uint8 bytes[] = {'L', 'X'};
	size_t used;
	std::string error;
	EXPECT_EQ(reader.Add(bytes, 1, &used, &error), B_OK);
	EXPECT_EQ(reader.Add(bytes + 1, 1, &used, &error), B_BAD_DATA);
}

// Two signatures, and whether they must share one socket name.
struct NameCase {
	const char* name;
	const char* a;
	const char* b;
	bool same;
};

class LinkSocketName : public testing::TestWithParam<NameCase> {};

TEST_P(LinkSocketName, OneSocketPerSignature)
{
	std::string a = link_socket_name(GetParam().a);
	std::string b = link_socket_name(GetParam().b);
	EXPECT_EQ(a == b, GetParam().same) << a << " " << b;
	for (const std::string& name : {a, b}) {
		// No slash among them, so the name cannot lead out of the link's folder.
		EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-"),
				  std::string::npos)
			<< name;
		EXPECT_LE(name.size(), 60u);
		// Rules out "." and ".." as names, which the "DotsStayHarmless" signatures end in.
		EXPECT_NE(name[0], '.');
	}
}

// Merely replacing the slash with an underscore would make "a_b" and "a/b" collide; the long pair
// differs only in its last character.
INSTANTIATE_TEST_SUITE_P(
	Signatures, LinkSocketName,
	testing::Values(
		NameCase{"CaseDoesNotCount", "application/CorvaxLanguageManager",
				 "APPLICATION/corvaxlanguagemanager", true},
		NameCase{"SlashAndUnderscoreDiffer", "application/a_b", "application/a/b", false},
		NameCase{"LongSignaturesDifferInTheirTail", "application/x-vnd.a-very-long-vendor-name-1",
				 "application/x-vnd.a-very-long-vendor-name-2", false},
		NameCase{"DotsStayHarmless", "application/..", "application/.", false}),
	[](const testing::TestParamInfo<NameCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

class LinkFolder : public testing::Test {
protected:
	// The last argument replaces a value already set, so the link's folder is looked for in this
	// test's own directory.
	void SetUp() override { setenv("XDG_RUNTIME_DIR", fRuntime.Path().c_str(), 1); }

	TemporaryFolder fRuntime;
};

TEST_F(LinkFolder, MadePrivateInTheRuntimeDirectory)
{
	std::string folder;
	ASSERT_EQ(link_folder(true, &folder), B_OK);
	EXPECT_EQ(folder, fRuntime / "corvax-link");
	struct stat info;
	// lstat does not follow a symbolic link, so the mode is that of the entry itself.
	ASSERT_EQ(lstat(folder.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0700u);

	std::string path;
	ASSERT_EQ(link_socket_path("application/x-vnd.corvax-test", false, &path), B_OK);
	EXPECT_EQ(path.rfind(folder + "/", 0), 0u);
	// Strictly less, which leaves a byte for the terminating NUL.
	EXPECT_LT(path.size(), sizeof(sockaddr_un::sun_path));
}

TEST_F(LinkFolder, OpenToOthersOrALinkIsRefused)
{
	std::string folder = fRuntime / "corvax-link";
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	// mkdir's mode is cut by the umask (0755 under 077 gives 0700); chmod sets it exactly.
	ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
	std::string found;
	EXPECT_EQ(link_folder(true, &found), B_NOT_ALLOWED);

	ASSERT_EQ(rmdir(folder.c_str()), 0);
	std::string elsewhere = fRuntime / "elsewhere";
	// The link's target is private itself, so only its being reached through a link can be the
	// reason for the refusal.
	ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
	ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
	EXPECT_EQ(link_folder(true, &found), B_NOT_ALLOWED);
}

TEST_F(LinkFolder, WithoutAUsableRuntimeDirectoryAFolderOfTheUsersUnderTmp)
{
	// Replaces the directory from SetUp with a relative path, which must not be used as a base.
	setenv("XDG_RUNTIME_DIR", "relative/run", 1);
	std::string folder;
	ASSERT_EQ(link_folder(true, &folder), B_OK);
	std::string base = "/tmp/corvax-" + std::to_string((unsigned long)getuid());
	EXPECT_EQ(folder, base + "/corvax-link");
	struct stat info;
	// The folder in between is checked too: others can write to /tmp, so it must belong to this
	// user and be closed to the rest. For user 1000 it is /tmp/corvax-1000.
	ASSERT_EQ(lstat(base.c_str(), &info), 0);
	EXPECT_EQ(info.st_uid, getuid());
	EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace
