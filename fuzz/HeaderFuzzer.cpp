// Feeds arbitrary bytes to the C header import as a header file. The file is read as the
// editor reads it: through a buffered stream, one byte per call, by the import's own line
// loop, each line handed to the line parser. The first byte chooses the buffer's size, so
// that lines cross the buffer's edges everywhere, and whether the stream below gives its
// bytes in short pieces, as a slow file does.
//
// What is checked: the entries are those of the file's lines taken straight from the
// input, up to a line with the byte 0xFF, whose number the import gives back; the buffered stream
// gives the file byte for byte however the buffer and the stream cut it; every line parses to what
// the import's rules say of it (an entry exactly when the line is long enough and holds "#define"
// and a double quote, a stop exactly when it holds the byte 0xFF); an item holds no blank, tab,
// backspace or double quote; a label holds every double quote of the line but the first
// and the last.

#include <BufferIO.h>
#include <DataIO.h>
#include <HeaderFile.h>
#include <HeaderLine.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

void
Check(bool condition)
{
	if (!condition)
		abort();
}


// A stream over the input that hands out at most `piece` bytes per read.
class PiecewiseIO : public BPositionIO {
public:
	PiecewiseIO(const uint8_t* data, size_t size, size_t piece) : fMemory(data, size), fPiece(piece)
	{
	}

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override
	{
		return fMemory.ReadAt(position, buffer, std::min(size, fPiece));
	}

	ssize_t WriteAt(off_t, const void*, size_t) override { return B_NOT_ALLOWED; }
	off_t Seek(off_t position, uint32 seekMode) override
	{
		return fMemory.Seek(position, seekMode);
	}
	off_t Position() const override { return fMemory.Position(); }
	status_t SetSize(off_t) override { return B_NOT_ALLOWED; }
	status_t GetSize(off_t* size) const override { return fMemory.GetSize(size); }

private:
	BMemoryIO fMemory;
	size_t fPiece;
};


size_t
Count(const std::string& text, char c)
{
	return (size_t)std::count(text.begin(), text.end(), c);
}


void
CheckLine(const std::string& line)
{
	LanguageEntry entry;
	entry.item = "unchanged";
	entry.label = "unchanged";
	header_line_result result = ParseHeaderLine(line, &entry);
	Check(ParseHeaderLine(line, NULL) == result);

	bool stop = line.find('\xff') != std::string::npos;
	bool define = line.size() >= 10 && line.find("#define") != std::string::npos &&
				  line.find('"') != std::string::npos;
	if (stop) {
		Check(result == HEADER_LINE_STOP);
		return;
	}
	if (!define) {
		Check(result == HEADER_LINE_SKIPPED);
		Check(entry.item == "unchanged" && entry.label == "unchanged");
		return;
	}
	Check(result == HEADER_LINE_ENTRY);
	Check(entry.item.find_first_of(" \t\b\"") == std::string::npos);
	Check(entry.item.size() + entry.label.size() <= line.size());
	size_t quotes = Count(line, '"');
	Check(Count(entry.label, '"') == (quotes >= 2 ? quotes - 2 : 0));
	// The item comes from before the first double quote, in order.
	std::string::size_type from = 0;
	for (char c : entry.item) {
		from = line.find(c, from);
		Check(from != std::string::npos && from < line.find('"'));
		from++;
	}
}

} // namespace


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	const uint8_t choice = data[0];
	data++;
	size--;
	// BBufferIO takes 512 bytes at least; the odd sizes put the edges anywhere in a line.
	const size_t bufferSize = 512 + size_t(choice & 0x3f) * 7;
	const size_t piece = (choice & 0x40) != 0 ? size_t(choice & 0x0f) + 1 : SIZE_MAX;

	// The lines straight from the input, and the entries the import must make of them.
	const std::string text(reinterpret_cast<const char*>(data), size);
	std::vector<std::pair<std::string, std::string>> expected;
	size_t stopLine = 0; // counted from 1; 0 while the import goes on
	size_t number = 0;
	for (size_t start = 0; start <= text.size();) {
		size_t end = text.find('\n', start);
		std::string line = text.substr(start, end == std::string::npos ? end : end - start);
		number++;
		CheckLine(line);
		LanguageEntry entry;
		header_line_result result = ParseHeaderLine(line, &entry);
		if (stopLine == 0 && result == HEADER_LINE_STOP)
			stopLine = number;
		if (stopLine == 0 && result == HEADER_LINE_ENTRY)
			expected.push_back({entry.item, entry.label});
		if (end == std::string::npos)
			break;
		start = end + 1;
	}

	// The import, as the editor runs it.
	{
		PiecewiseIO file(data, size, piece);
		file.Seek(0, SEEK_SET);
		BBufferIO input(&file, bufferSize, false);
		input.Seek(0, SEEK_SET);
		std::vector<std::pair<std::string, std::string>> entries;
		size_t stoppedAt = ReadHeaderFile(&input, [&entries](LanguageEntry&& entry) {
			entries.push_back({std::move(entry.item), std::move(entry.label)});
		});
		Check(entries == expected);
		Check(stoppedAt == stopLine);
	}

	// The buffered stream, byte by byte to the end and past it.
	PiecewiseIO file(data, size, piece);
	BBufferIO input(&file, bufferSize, false);
	input.Seek(0, SEEK_SET);
	for (size_t i = 0; i < size; i++) {
		char byte;
		Check(input.Read(&byte, 1) == 1 && byte == text[i]);
	}
	Check(input.Position() == (off_t)size);
	char byte;
	Check(input.Read(&byte, 1) == 0);
	return 0;
}
