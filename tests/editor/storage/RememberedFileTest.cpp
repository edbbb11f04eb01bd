// The editor's current file, remembered by its path and node and never held open: it is
// found again by its path after another program put a new file under the name.

#include <RememberedFile.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t
NodeOf(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(RememberedFileTest, RemembersThePathAndTheNodeItNamed)
{
	TemporaryFolder folder;
	std::string path = folder / "language";
	WriteWholeFile(path, {'a'});
	RememberedFile file;
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);
	ASSERT_EQ(file.SetTo(path.c_str()), B_OK);
	EXPECT_EQ(file.Path(), path);
	EXPECT_EQ(file.Node(), NodeOf(path));
	EXPECT_TRUE(file.IsSameNode());

	// Replaced by a new file under the name: the path still finds it, as another node.
	std::string other = folder / "other";
	WriteWholeFile(other, {'b'});
	ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
	EXPECT_EQ(file.Path(), path);
	EXPECT_FALSE(file.IsSameNode());

	file.Unset();
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);
	EXPECT_STREQ(file.Path(), "");
}

TEST(RememberedFileTest, WhatNamesNoFileIsNotRemembered)
{
	TemporaryFolder folder;
	RememberedFile file;
	EXPECT_EQ(file.SetTo((folder / "missing").c_str()), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(file.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(file.SetTo(folder.Path().c_str()), B_IS_A_DIRECTORY);
	EXPECT_EQ(file.SetTo(NULL), B_BAD_VALUE);
	EXPECT_FALSE(file.IsSameNode());
}

} // namespace
