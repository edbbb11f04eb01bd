#ifndef _FONT_H
#define _FONT_H

// A font: a family and style, a size in pixels and a few rendering properties. A BFont is
// only a description; the kit turns it into glyphs when text is measured or drawn, and
// keeps what it made for each thread, so copying and passing fonts around is cheap.
//
// The system fonts: be_plain_font is DejaVu Sans at 12, be_bold_font its bold face,
// be_fixed_font DejaVu Sans Mono at 12.

#include <SupportDefs.h>

class BString;

namespace BPrivate {
class FontCache;
}

#define B_FONT_FAMILY_LENGTH 63
#define B_FONT_STYLE_LENGTH 63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

// Spacing of characters.
enum { B_CHAR_SPACING = 0, B_STRING_SPACING = 1, B_BITMAP_SPACING = 2, B_FIXED_SPACING = 3 };

enum font_direction { B_FONT_LEFT_TO_RIGHT = 0, B_FONT_RIGHT_TO_LEFT = 1 };

// Flags.
enum { B_DISABLE_ANTIALIASING = 0x00000001, B_FORCE_ANTIALIASING = 0x00000002 };

// Where TruncateString cuts a string that is too wide.
enum { B_TRUNCATE_END = 0, B_TRUNCATE_BEGINNING = 1, B_TRUNCATE_MIDDLE = 2, B_TRUNCATE_SMART = 3 };

enum { B_UNICODE_UTF8 = 0, B_ISO_8859_1 = 1 };

// Which properties SetFont copies from a font.
enum {
	B_FONT_FAMILY_AND_STYLE = 0x00000001,
	B_FONT_SIZE = 0x00000002,
	B_FONT_SHEAR = 0x00000004,
	B_FONT_ROTATION = 0x00000008,
	B_FONT_SPACING = 0x00000010,
	B_FONT_ENCODING = 0x00000020,
	B_FONT_FACE = 0x00000040,
	B_FONT_FLAGS = 0x00000080,
	B_FONT_ALL = 0x000000FF
};

// Faces.
enum {
	B_ITALIC_FACE = 0x0001,
	B_UNDERSCORE_FACE = 0x0002,
	B_NEGATIVE_FACE = 0x0004,
	B_OUTLINED_FACE = 0x0008,
	B_STRIKEOUT_FACE = 0x0010,
	B_BOLD_FACE = 0x0020,
	B_REGULAR_FACE = 0x0040
};

// Heights above and below the baseline, and the gap between lines.
struct font_height {
	float ascent;
	float descent;
	float leading;
};

class BFont {
public:
	BFont(); // a copy of be_plain_font
	BFont(const BFont& font);
	BFont(const BFont* font);

	BFont& operator=(const BFont& font);
	bool operator==(const BFont& font) const;
	bool operator!=(const BFont& font) const;

	// The style names the face ("Book", "Bold", "Oblique", "Bold Oblique"); the face
	// follows from it and the other way round.
	status_t SetFamilyAndStyle(const font_family family, const font_style style);
	void SetFamilyAndStyle(uint32 code);
	status_t SetFamilyAndFace(const font_family family, uint16 face);
	void GetFamilyAndStyle(font_family* family, font_style* style) const;
	uint32 FamilyAndStyle() const;

	void SetSize(float size);
	void SetShear(float shear);
	void SetRotation(float rotation);
	void SetSpacing(uint8 spacing);
	void SetEncoding(uint8 encoding);
	void SetFace(uint16 face);
	void SetFlags(uint32 flags);

	float Size() const { return fSize; }
	float Shear() const { return fShear; }
	float Rotation() const { return fRotation; }
	uint8 Spacing() const { return fSpacing; }
	uint8 Encoding() const { return fEncoding; }
	uint16 Face() const { return fFace; }
	uint32 Flags() const { return fFlags; }
	font_direction Direction() const { return B_FONT_LEFT_TO_RIGHT; }
	bool IsFixed() const;

	// Widths of UTF-8 strings in pixels; `length` counts bytes.
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetStringWidths(const char* stringArray[], const int32 lengthArray[], int32 numStrings,
						 float widthArray[]) const;

	void GetHeight(font_height* height) const;

	// Cuts a string to fit `width`, marking the cut with an ellipsis.
	void TruncateString(BString* inOut, uint32 mode, float width) const;
	void GetTruncatedStrings(const char* stringArray[], int32 numStrings, uint32 mode, float width,
							 char* resultArray[]) const;

	void PrintToStream() const;

private:
	friend class BPrivate::FontCache;

	void _SetStyleFromFace();
	void _SetFaceFromStyle();

	font_family fFamily;
	font_style fStyle;
	float fSize;
	float fShear;
	float fRotation;
	uint8 fSpacing;
	uint8 fEncoding;
	uint16 fFace;
	uint32 fFlags;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

#endif // _FONT_H
