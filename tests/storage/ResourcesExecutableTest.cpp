// Resources in executables: they follow the program's last byte, the program's own bytes
// never change, and the program still runs after its resources were written.

#include <Resources.h>

#include <Subprocess.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr type_code
Code(const char (&c)[5])
{
	return (type_code)c[0] << 24 | (type_code)c[1] << 16 | (type_code)c[2] << 8 | c[3];
}

const int32 kLanguageIdBase = 0x51565267; // 'QVRg'
const std::string kContainerMagic("\x00\x10\x4F\x44", 4);

std::string
ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct RunResult {
	bool finished = false;
	int exitCode = -1;
	std::string output;
};

// Starts the program and waits for it at most ten seconds.
RunResult
RunProgram(const std::string& path)
{
	RunResult result;
	int pipeFds[2];
	if (pipe2(pipeFds, O_CLOEXEC) != 0)
		return result;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
	char* argv[] = {(char*)path.c_str(), NULL};
	pid_t pid;
	int error = posix_spawn(&pid, path.c_str(), &actions, NULL, argv, environ);
	posix_spawn_file_actions_destroy(&actions);
	close(pipeFds[1]);
	if (error != 0) {
		close(pipeFds[0]);
		result.output = std::string("spawn failed: ") + strerror(error);
		return result;
	}

	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	for (;;) {
		struct pollfd poller = {pipeFds[0], POLLIN, 0};
		if (std::chrono::steady_clock::now() > deadline || poll(&poller, 1, 100) < 0)
			break;
		if (poller.revents == 0)
			continue;
		char buffer[256];
		ssize_t bytesRead = read(pipeFds[0], buffer, sizeof(buffer));
		if (bytesRead <= 0)
			break;
		result.output.append(buffer, bytesRead);
	}
	close(pipeFds[0]);

	int status = 0;
	while (waitpid(pid, &status, WNOHANG) == 0) {
		if (std::chrono::steady_clock::now() > deadline) {
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			return result;
		}
		usleep(10000);
	}
	result.finished = true;
	result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

class ResourcesExecutableTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string pattern = (fs::temp_directory_path() / "corvax-exe-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fRoot = pattern;
		fProgram = fRoot + "/program";
		fs::copy_file(CORVAX_TINY_PROGRAM, fProgram);
		fOriginal = ReadAll(fProgram);
		ASSERT_FALSE(fOriginal.empty());
	}

	void TearDown() override { fs::remove_all(fRoot); }

	void ExpectRuns()
	{
		RunResult run = RunProgram(fProgram);
		EXPECT_TRUE(run.finished) << run.output;
		EXPECT_EQ(run.exitCode, 0);
		EXPECT_EQ(run.output, "tiny program ran\n");
	}

	void ExpectProgramBytesKept()
	{
		std::string now = ReadAll(fProgram);
		ASSERT_GE(now.size(), fOriginal.size());
		EXPECT_TRUE(now.compare(0, fOriginal.size(), fOriginal) == 0);
	}

	std::string fRoot;
	std::string fProgram;
	std::string fOriginal;
};

TEST_F(ResourcesExecutableTest, ProgramRunsAfterResourcesAreAdded)
{
	ExpectRuns();
	{
		BFile file(fProgram.c_str(), B_READ_WRITE);
		BResources resources(&file, false);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_FALSE(resources.GetResourceInfo((int32)0, nullptr, nullptr, nullptr, nullptr));
		ASSERT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, "language", 8, "French"),
				  B_OK);
		ASSERT_EQ(
			resources.AddResource(Code("MIMS"), 1, "application/x-vnd.tiny", 23, "BEOS:APP_SIG"),
			B_OK);
		const unsigned char flags[4] = {1, 0, 0, 0};
		ASSERT_EQ(resources.AddResource(Code("APPF"), 1, flags, 4, "BEOS:APP_FLAGS"), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	ExpectProgramBytesKept();

	// A 64-bit program's resources start at its end rounded up to 8, zeros in between.
	std::string now = ReadAll(fProgram);
	size_t start = now.find(kContainerMagic, fOriginal.size());
	ASSERT_NE(start, std::string::npos);
	EXPECT_EQ(start % 8, 0u);
	EXPECT_LT(start, fOriginal.size() + 8);
	EXPECT_EQ(now.substr(fOriginal.size(), start - fOriginal.size()),
			  std::string(start - fOriginal.size(), '\0'));

	BResources resources(fProgram.c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	size_t size = 0;
	const char* data = (const char*)resources.LoadResource(Code("MSGG"), kLanguageIdBase, &size);
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(std::string(data, size), "language");
	const char* name = NULL;
	EXPECT_TRUE(resources.GetResourceInfo(Code("MSGG"), kLanguageIdBase, &name, nullptr));
	EXPECT_STREQ(name, "French");
	resources.Unset();

	ExpectRuns();
}

TEST_F(ResourcesExecutableTest, RewritingSmallerTruncatesAndStillRuns)
{
	std::string big(200000, 'B');
	off_t bigSize;
	{
		BResources resources(fProgram.c_str());
		ASSERT_EQ(resources.AddResource(Code("DATA"), 1, big.data(), big.size()), B_OK);
		ASSERT_EQ(resources.AddResource(Code("DATA"), 2, "small", 5), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
		ASSERT_EQ(resources.File().GetSize(&bigSize), B_OK);
		EXPECT_GT(bigSize, (off_t)(fOriginal.size() + big.size()));

		ASSERT_EQ(resources.RemoveResource(Code("DATA"), 1), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	EXPECT_LT(fs::file_size(fProgram), fOriginal.size() + 4096);
	ExpectProgramBytesKept();

	BResources resources(fProgram.c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	EXPECT_FALSE(resources.HasResource(Code("DATA"), 1));
	size_t size = 0;
	const char* data = (const char*)resources.LoadResource(Code("DATA"), 2, &size);
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(std::string(data, size), "small");
	resources.Unset();

	ExpectRuns();
}

// Clobbering an executable empties its resources and leaves its code.
TEST_F(ResourcesExecutableTest, ClobberKeepsTheProgram)
{
	{
		BResources resources(fProgram.c_str());
		ASSERT_EQ(resources.AddResource(Code("DATA"), 1, "data", 4), B_OK);
	}
	size_t withResources = fs::file_size(fProgram);
	{
		BFile file(fProgram.c_str(), B_READ_WRITE);
		BResources resources(&file, true);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_FALSE(resources.HasResource(Code("DATA"), 1));
	}
	EXPECT_LT(fs::file_size(fProgram), withResources);
	ExpectProgramBytesKept();
	BResources resources(fProgram.c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	EXPECT_FALSE(resources.HasResource(Code("DATA"), 1));
	resources.Unset();
	ExpectRuns();
}

// A program that is running while its resources are replaced keeps running, unharmed,
// and the next start has the new resources: translators save into the program they are
// looking at.
TEST_F(ResourcesExecutableTest, ResourcesOfARunningProgramAreReplaced)
{
	std::string go = fRoot + "/go";
	subprocess::Process running;
	ASSERT_TRUE(running.Start({fProgram, "wait:" + go}, {}));
	ASSERT_TRUE(running.WaitForOutput("waiting\n", 10000));
	{
		BResources resources(fProgram.c_str());
		ASSERT_EQ(resources.InitCheck(), B_OK);
		ASSERT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, "language", 8, "French"),
				  B_OK);
		EXPECT_EQ(resources.Sync(), B_OK);
	}
	std::ofstream(go).put('\n');
	ASSERT_TRUE(running.Wait(10000));
	EXPECT_EQ(running.ExitStatus(), 0);
	EXPECT_EQ(running.Stdout(), "waiting\ntiny program ran\n");

	ExpectProgramBytesKept();
	BResources resources(fProgram.c_str());
	size_t size = 0;
	const char* data = (const char*)resources.LoadResource(Code("MSGG"), kLanguageIdBase, &size);
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(std::string(data, size), "language");
	resources.Unset();
	ExpectRuns();
}

// A running program with a second name cannot be replaced by a rename (the other name
// would keep the old file) nor written in place: the save says the file is busy and
// changes nothing.
TEST_F(ResourcesExecutableTest, RunningProgramWithTwoNamesIsBusy)
{
	ASSERT_EQ(link(fProgram.c_str(), (fRoot + "/second").c_str()), 0);
	std::string go = fRoot + "/go";
	subprocess::Process running;
	ASSERT_TRUE(running.Start({fProgram, "wait:" + go}, {}));
	ASSERT_TRUE(running.WaitForOutput("waiting\n", 10000));
	{
		BResources resources(fProgram.c_str());
		ASSERT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, "language", 8, "French"),
				  B_OK);
		EXPECT_EQ(resources.Sync(), B_BUSY);
		EXPECT_EQ(ReadAll(fProgram), fOriginal);
		// Nobody is left to hear it: the set's own last try fails the same way.
	}
	std::ofstream(go).put('\n');
	ASSERT_TRUE(running.Wait(10000));
	EXPECT_EQ(running.ExitStatus(), 0);
	EXPECT_EQ(ReadAll(fProgram), fOriginal);
	std::vector<std::string> names;
	for (const auto& entry : fs::directory_iterator(fRoot))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{"go", "program", "second"}));
}

void
Put16(std::string& bytes, size_t offset, uint16 value)
{
	bytes[offset] = (char)value;
	bytes[offset + 1] = (char)(value >> 8);
}

void
Put32(std::string& bytes, size_t offset, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = (char)(value >> (8 * i));
}

// A 32-bit little-endian ELF file: header, one loadable segment aligned to 4 KiB, and a
// section table that ends the ELF data at 0x150.
std::string
Elf32()
{
	std::string bytes(0x150, '\0');
	memcpy(&bytes[0],
		   "\x7f"
		   "ELF\x01\x01\x01",
		   7);
	Put16(bytes, 16, 2);     // executable
	Put32(bytes, 28, 52);    // program headers right after the header
	Put32(bytes, 32, 0x100); // section headers
	Put16(bytes, 40, 52);
	Put16(bytes, 42, 32);
	Put16(bytes, 44, 1);
	Put16(bytes, 46, 40);
	Put16(bytes, 48, 2);
	Put32(bytes, 52, 1);           // PT_LOAD
	Put32(bytes, 52 + 16, 0xC0);   // file size
	Put32(bytes, 52 + 28, 0x1000); // alignment
	Put32(bytes, 0x128 + 4, 1);    // a data section at 0xC0
	Put32(bytes, 0x128 + 16, 0xC0);
	Put32(bytes, 0x128 + 20, 0x40);
	for (size_t i = 0x54; i < 0x100; i++)
		bytes[i] = (char)i; // code and data that must stay
	return bytes;
}

struct GapCase {
	const char* name;
	std::string after; // bytes after the ELF data, before any resources
};

void
PrintTo(const GapCase& c, std::ostream* os)
{
	*os << c.name;
}

class ResourcesElf32Test : public ResourcesExecutableTest,
						   public ::testing::WithParamInterface<GapCase> {};

// Resources go to the ELF data's end rounded up to the largest segment alignment. Bytes
// already there are kept; only what the file lacks up to that place is zero-filled.
TEST_P(ResourcesElf32Test, ResourcesFollowTheAlignedEnd)
{
	std::string original = Elf32() + GetParam().after;
	std::string path = fRoot + "/elf32";
	std::ofstream(path, std::ios::binary) << original;
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.InitCheck(), B_OK);
		ASSERT_EQ(resources.AddResource(Code("MSGG"), kLanguageIdBase, "lang", 4, "French"), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	std::string now = ReadAll(path);
	ASSERT_GT(now.size(), 0x1000u + 1980);
	EXPECT_EQ(now.substr(0, original.size()), original);
	EXPECT_EQ(now.substr(original.size(), 0x1000 - original.size()),
			  std::string(0x1000 - original.size(), '\0'));
	EXPECT_EQ(now.substr(0x1000, 4), kContainerMagic);

	BResources resources(path.c_str());
	ASSERT_EQ(resources.InitCheck(), B_OK);
	EXPECT_TRUE(resources.HasResource(Code("MSGG"), kLanguageIdBase));
}

INSTANTIATE_TEST_SUITE_P(Gaps, ResourcesElf32Test,
						 ::testing::Values(GapCase{"NothingAfterTheEnd", ""},
										   GapCase{"BytesAfterTheEndStay", std::string(0x50, 'k')}),
						 [](const ::testing::TestParamInfo<GapCase>& caseInfo) {
							 return caseInfo.param.name;
						 });

} // namespace
