#ifndef _MESSAGE_FORMATS_H
#define _MESSAGE_FORMATS_H

// Magic numbers, layouts and flags of the flattened message formats. The readers and the
// writer take every number they need from here; nothing else knows the byte layouts.
//
// Three formats exist. Each names itself in its first four bytes, which are compared here
// as a little-endian uint32:
// - 'FOB1', the platform's first format: a 17-byte header with a checksum, then
//   self-describing field entries, then a 0x00 byte. Either byte order.
// - 'HMF1', the successor's native format: a 68-byte header, 24-byte field headers and
//   one data area. Little endian only.
// - 'FOB2', an interim format: a sequence of 8-byte aligned sections. Read only.

#include <SupportDefs.h>

namespace BPrivate {
namespace MessageFormat {

// The first four bytes as a little-endian uint32. A little-endian 'FOB1' message starts
// with the bytes "1BOF", a big-endian one with "FOB1".
enum : uint32 {
	kR5MagicLittle = 0x464F4231,     // bytes "1BOF"
	kR5MagicBig = 0x31424F46,        // bytes "FOB1"
	kHaikuMagic = 0x31464D48,        // bytes "HMF1"
	kHaikuMagicSwapped = 0x484D4631, // bytes "1FMH": never readable
	kDanoMagicLittle = 0x464F4232,   // bytes "2BOF"
	kDanoMagicBig = 0x32424F46       // bytes "FOB2"
};

// Longest name a field can have in 'FOB1', whose name length is one byte.
const size_t kMaxNameLength = 255;

// --- 'FOB1' ---

// Header: magic, checksum, flattened size (magic to end byte), what, message flags.
const size_t kR5ChecksumOffset = 4;
const size_t kR5SizeOffset = 8;
const size_t kR5WhatOffset = 12;
const size_t kR5FlagsOffset = 16;
const size_t kR5HeaderSize = 17;
// The checksum covers the header from the size on.
const size_t kR5ChecksumStart = kR5SizeOffset;
// The header and the end byte: the size of a message without fields.
const size_t kR5MinimumSize = kR5HeaderSize + 1;

// Message flags.
enum : uint8 {
	kR5MessageValid = 0x01,
	kR5MessageHasTarget = 0x02, // a 4-byte target token follows the header
	kR5MessageHasReply = 0x04,  // 16 bytes of reply information follow
	kR5MessageHasSpecifiers = 0x08
};
const size_t kR5TargetSize = 4;
const size_t kR5ReplySize = 16;

// Field flags. A byte without kR5FieldValid in place of a field ends the message.
enum : uint8 {
	kR5FieldValid = 0x01,
	kR5FieldMiniData = 0x02,  // count and data length are single bytes
	kR5FieldFixedSize = 0x04, // items of one size, no size prefixes
	kR5FieldSingleItem = 0x08 // one item, no count
};
const uint8 kR5EndMarker = 0x00;

// Mini data is written where the data length fits in its byte.
const size_t kR5MaxMiniLength = 255;

// A variable-size item is an int32 size, the bytes, and padding up to a multiple of 8
// counted from the size.
const size_t kR5ItemSizeLength = 4;
const size_t kR5ItemAlignment = 8;

// --- 'HMF1' ---

const size_t kHaikuWhatOffset = 0x04;
const size_t kHaikuFlagsOffset = 0x08;
const size_t kHaikuTargetOffset = 0x0C;
const size_t kHaikuDataSizeOffset = 0x24;
const size_t kHaikuFieldCountOffset = 0x28;
const size_t kHaikuHashTableSizeOffset = 0x2C;
const size_t kHaikuHashTableOffset = 0x30;
const size_t kHaikuHeaderSize = 68;

enum : uint32 { kHaikuMessageValid = 0x0001 };

// Field header: flags (uint16), name length with its NUL (uint16), type, count, data
// size without the name, offset of the name in the data area, next field in the bucket.
const size_t kHaikuFieldFlagsOffset = 0;
const size_t kHaikuFieldNameLengthOffset = 2;
const size_t kHaikuFieldTypeOffset = 4;
const size_t kHaikuFieldItemCountOffset = 8;
const size_t kHaikuFieldItemsSizeOffset = 12;
const size_t kHaikuFieldRegionOffset = 16;
const size_t kHaikuFieldNextOffset = 20;
const size_t kHaikuFieldHeaderSize = 24;

enum : uint16 { kHaikuFieldValid = 0x0001, kHaikuFieldFixedSize = 0x0002 };

// A variable-size item is a uint32 size and the bytes, without padding.
const size_t kHaikuItemSizeLength = 4;

// --- 'FOB2' ---

// Every section is a code, a size that counts this 8-byte header, and a body. Sizes are
// stored unpadded; the next section starts at the size rounded up to 8.
const size_t kDanoSectionHeaderSize = 8;
const size_t kDanoAlignment = 8;

// The first section is the message header: magic, size of the whole message, what and
// padding.
const size_t kDanoSizeOffset = 4;
const size_t kDanoWhatOffset = 8;
const size_t kDanoHeaderSize = 16;

// Section codes as little-endian uint32 (the bytes on a little-endian disk reversed).
enum : uint32 {
	kDanoOffsetTable = 'STof',
	kDanoTargetInfo = 'ENwh',
	kDanoSingleItem = 'SGDa',
	kDanoFixedArray = 'FADa',
	kDanoVariableArray = 'VADa',
	kDanoIndex = 'DXIn',
	kDanoEnd = 'DDEn'
};

// Bodies of the data sections start alike: type, a size or padding, the name length
// (without NUL), the name with its NUL; what follows starts at the next multiple of 8.
const size_t kDanoNameLengthOffset = 8;
const size_t kDanoNameOffset = 9;
// Fixed and variable arrays then carry the count and one more int32 (padding, or the
// padded total size of the items) before the items.
const size_t kDanoArrayHeaderSize = 8;

} // namespace MessageFormat
} // namespace BPrivate

#endif // _MESSAGE_FORMATS_H
