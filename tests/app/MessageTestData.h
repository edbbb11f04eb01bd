/*
 * Produces byte vectors for the tests from hex dumps, from files on disk or from a description of
 * fields. Put32 and Append grow a vector at its end, while Set32 patches bytes already there, so a
 * test can alter a finished message. HaikuMessage builds the field headers and the data area side
 * by side, because each header needs an offset into the area, then joins both behind the message
 * header and the hash table.
 */
#ifndef MESSAGE_TEST_DATA_H
#define MESSAGE_TEST_DATA_H

// Flattened messages built byte by byte in the tests, apart from the kit's writer, and
// the files they are compared with.

#include <SupportDefs.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test {

using Bytes = std::vector<uint8>;

inline Bytes
ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// high keeps the first digit of a pair, or -1 between pairs. Characters that are no hex digit are
// skipped, so spaces may group the digits freely, and a last digit without a partner is dropped.
// "0b" gives 0 << 4 | 11, one byte of 11.
inline Bytes
FromHex(const char* hex)
{
	Bytes bytes;
	int high = -1;
	for (; *hex != '\0'; hex++) {
		int digit = *hex >= '0' && *hex <= '9'   ? *hex - '0'
					: *hex >= 'a' && *hex <= 'f' ? *hex - 'a' + 10
					: *hex >= 'A' && *hex <= 'F' ? *hex - 'A' + 10
												 : -1;
		if (digit < 0)
			continue;
		if (high < 0)
			high = digit;
		else {
			bytes.push_back((uint8)(high << 4 | digit));
			high = -1;
		}
	}
	return bytes;
}

inline void
Put32(Bytes& bytes, uint32 value, bool big = false)
{
	for (int i = 0; i < 4; i++)
		bytes.push_back((uint8)(value >> (big ? 24 - 8 * i : 8 * i)));
}

// Patches little-endian and never grows the vector: offset + 4 must lie within its size.
inline void
Set32(Bytes& bytes, size_t offset, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[offset + i] = (uint8)(value >> (8 * i));
}

inline void
Append(Bytes& bytes, const std::string& text)
{
	bytes.insert(bytes.end(), text.begin(), text.end());
}

// The successor's format, as its writer lays it out (hash table included).
struct HaikuField {
	std::string name;
	type_code type;
	bool fixedSize;
	std::vector<std::string> items;
};

// The cast to signed char makes bytes above 127 hash alike whatever the sign of plain char. "A"
// gives 65 ^ (65 << 12) = 266305, bucket 0 of 5, and "B" gives 270402, bucket 2, as the table in
// TwoFieldsHaiku has them.
inline uint32
HaikuNameHash(const std::string& name)
{
	uint32 hash = 0;
	for (char c : name)
		hash = ((hash << 7) ^ (hash >> 24)) ^ (uint32)((int32)((signed char)c));
	return hash ^ (hash << 12);
}

inline Bytes
HaikuMessage(uint32 what, const std::vector<HaikuField>& fields)
{
	const uint32 kBuckets = 5;
	Bytes headers;
	Bytes area;
	std::vector<int32> first(kBuckets, -1);
	std::vector<int32> next(fields.size(), -1);
	std::vector<int32> last(kBuckets, -1);
	// Fields that share a bucket are chained in field order, with -1 as the end. Two fields named
	// "A" give first[0] = 0 and next[0] = 1.
	for (size_t i = 0; i < fields.size(); i++) {
		uint32 bucket = HaikuNameHash(fields[i].name) % kBuckets;
		if (last[bucket] < 0)
			first[bucket] = (int32)i;
		else
			next[last[bucket]] = (int32)i;
		last[bucket] = (int32)i;
	}
	for (size_t i = 0; i < fields.size(); i++) {
		const HaikuField& field = fields[i];
		// Taken before the name is appended, so it points at the name; the items start right after
		// the name's terminator.
		uint32 offset = (uint32)area.size();
		Append(area, field.name);
		area.push_back(0);
		uint32 dataSize = 0;
		for (const std::string& item : field.items) {
			if (!field.fixedSize) {
				Put32(area, (uint32)item.size());
				dataSize += 4;
			}
			Append(area, item);
			dataSize += (uint32)item.size();
		}
		headers.push_back(field.fixedSize ? 3 : 1);
		headers.push_back(0);
		headers.push_back((uint8)(field.name.size() + 1));
		headers.push_back((uint8)((field.name.size() + 1) >> 8));
		Put32(headers, field.type);
		Put32(headers, (uint32)field.items.size());
		Put32(headers, dataSize);
		Put32(headers, offset);
		Put32(headers, (uint32)next[i]);
	}
	Bytes message;
	Append(message, "HMF1");
	Put32(message, what);
	Put32(message, 1);
	for (int i = 0; i < 6; i++)
		Put32(message, 0xFFFFFFFF);
	Put32(message, (uint32)area.size());
	Put32(message, (uint32)fields.size());
	Put32(message, kBuckets);
	for (uint32 bucket = 0; bucket < kBuckets; bucket++)
		Put32(message, (uint32)first[bucket]);
	message.insert(message.end(), headers.begin(), headers.end());
	message.insert(message.end(), area.begin(), area.end());
	return message;
}

inline std::string
Le32(uint32 value)
{
	std::string bytes(4, '\0');
	for (int i = 0; i < 4; i++)
		bytes[i] = (char)(value >> (8 * i));
	return bytes;
}

inline std::string
Text(const Bytes& bytes)
{
	return std::string(bytes.begin(), bytes.end());
}

// The two-field example of the format notes: what 0, "A" = "1", "B" = "2".
inline Bytes
TwoFieldsR5()
{
	// The third word is the size of the whole message: 0x32 = 50 bytes, made of 17 before the
	// entries, two entries of 16 and the closing zero. In each entry 08 counts the length word,
	// the two bytes of text and two of padding.
	return FromHex("31424f46 01000032 32000000 00000000 01"
				   "0b 52545343 08 01 41 02000000 3100 0000"
				   "0b 52545343 08 01 42 02000000 3200 0000"
				   "00");
}

inline Bytes
TwoFieldsHaiku()
{
	return FromHex("484d4631 00000000 01000000 ffffffff ffffffff ffffffff ffffffff ffffffff"
				   "ffffffff 10000000 02000000 05000000 00000000 ffffffff 01000000 ffffffff"
				   "ffffffff 01000200 52545343 01000000 06000000 00000000 ffffffff 01000200"
				   "52545343 01000000 06000000 08000000 ffffffff 41000200 00003100 42000200"
				   "00003200");
}

} // namespace test

#endif // MESSAGE_TEST_DATA_H
