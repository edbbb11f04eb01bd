// Feeds every file below the folders (or files) named on the command line to the fuzz
// target once, so that the seed corpus and every crash ever found keep being checked by
// builds without libFuzzer.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void
Replay(const std::filesystem::path& path, int& count)
{
	std::ifstream in(path, std::ios::binary);
	std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
							   std::istreambuf_iterator<char>());
	LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
	count++;
}

int
main(int argc, char** argv)
{
	int count = 0;
	for (int i = 1; i < argc; i++) {
		std::filesystem::path root(argv[i]);
		if (std::filesystem::is_regular_file(root)) {
			Replay(root, count);
			continue;
		}
		if (!std::filesystem::is_directory(root)) {
			fprintf(stderr, "no such corpus: %s\n", argv[i]);
			return 1;
		}
		for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
			if (entry.is_regular_file())
				Replay(entry.path(), count);
		}
	}
	printf("replayed %d inputs\n", count);
	return count > 0 ? 0 : 1;
}
