/*
 * Describes fonts by name, size and a few properties, and measures and cuts text with them. The
 * setters keep style name and face bits in step: setting one rewrites the other. Measuring asks
 * BPrivate::FontCache for the calling thread's engine that matches the font; without a Qt GUI
 * application there is none, and each method has its own fallback. A process-wide table, guarded
 * by a lock, turns family and style names into numeric codes and back.
 */
#include <Font.h>

#include <String.h>

#include "FontEngine.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

const char* const kSansFamily = "DejaVu Sans";
const char* const kMonoFamily = "DejaVu Sans Mono";
const float kSystemFontSize = 12.0f;

// Both name types hold 64 bytes, so one limit serves family and style. Longer names are cut at 63
// bytes plus the terminator, and NULL gives an empty name.
void
CopyName(char* target, const char* source)
{
	snprintf(target, B_FONT_FAMILY_LENGTH + 1, "%s", source != NULL ? source : "");
}

BFont
MakeSystemFont(const char* family, const char* style)
{
	BFont font;
	font.SetFamilyAndStyle(family, style);
	font.SetSize(kSystemFontSize);
	return font;
}

// Built during static initialisation through the default constructor, which is why that
// constructor writes its values out instead of copying be_plain_font.
const BFont sPlainFont = MakeSystemFont(kSansFamily, "Book");
const BFont sBoldFont = MakeSystemFont(kSansFamily, "Bold");
const BFont sFixedFont = MakeSystemFont(kMonoFamily, "Book");

// Codes for FamilyAndStyle: each family and each style gets a number the first time it is
// seen, for the life of the process.
class NameCodes {
public:
	uint16 CodeFor(std::vector<std::string>& names, const char* name)
	{
		// One lock covers both lists. Names are only ever appended, so a code already given out
		// keeps its meaning.
		std::lock_guard<std::mutex> lock(fLock);
		for (size_t i = 0; i < names.size(); i++) {
			if (names[i] == name)
				return (uint16)i;
		}
		names.push_back(name);
		return (uint16)(names.size() - 1);
	}
	bool NameFor(std::vector<std::string>& names, uint16 code, char* name)
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (code >= names.size())
			return false;
		CopyName(name, names[code].c_str());
		return true;
	}

	std::vector<std::string> families;
	std::vector<std::string> styles;

private:
	std::mutex fLock;
};

NameCodes&
Codes()
{
	static NameCodes codes;
	return codes;
}

} // namespace

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;

BFont::BFont()
	: fSize(kSystemFontSize), fShear(90.0f), fRotation(0.0f), fSpacing(B_BITMAP_SPACING),
	  fEncoding(B_UNICODE_UTF8), fFace(B_REGULAR_FACE), fFlags(0)
{
	CopyName(fFamily, kSansFamily);
	CopyName(fStyle, "Book");
}

// Relies on the assignment operator to set all nine fields, since none has a value yet; a new
// field must be added there and in the comparison.
BFont::BFont(const BFont& font)
{
	*this = font;
}

BFont::BFont(const BFont* font) : BFont()
{
	if (font != NULL)
		*this = *font;
}

BFont&
BFont::operator=(const BFont& font)
{
	if (this != &font) {
		memcpy(fFamily, font.fFamily, sizeof(fFamily));
		memcpy(fStyle, font.fStyle, sizeof(fStyle));
		fSize = font.fSize;
		fShear = font.fShear;
		fRotation = font.fRotation;
		fSpacing = font.fSpacing;
		fEncoding = font.fEncoding;
		fFace = font.fFace;
		fFlags = font.fFlags;
	}
	return *this;
}

bool
BFont::operator==(const BFont& font) const
{
	return strcmp(fFamily, font.fFamily) == 0 && strcmp(fStyle, font.fStyle) == 0 &&
		   fSize == font.fSize && fShear == font.fShear && fRotation == font.fRotation &&
		   fSpacing == font.fSpacing && fEncoding == font.fEncoding && fFace == font.fFace &&
		   fFlags == font.fFlags;
}

bool
BFont::operator!=(const BFont& font) const
{
	return !(*this == font);
}

status_t
BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	if (family != NULL && family[0] != '\0')
		CopyName(fFamily, family);
	// The face is rebuilt from the style alone, so bits a style name cannot express, such as
	// B_UNDERSCORE_FACE, are cleared. An empty or NULL name leaves its part as it was.
	if (style != NULL && style[0] != '\0') {
		CopyName(fStyle, style);
		_SetFaceFromStyle();
	}
	return B_OK;
}

void
BFont::SetFamilyAndStyle(uint32 code)
{
	font_family family;
	font_style style;
	// Both codes are looked up before the font changes, so an unknown one leaves it as it was. For
	// 0x00010003 the family is entry 1 and the style entry 3.
	if (!Codes().NameFor(Codes().families, (uint16)(code >> 16), family))
		return;
	if (!Codes().NameFor(Codes().styles, (uint16)(code & 0xffff), style))
		return;
	SetFamilyAndStyle(family, style);
}

status_t
BFont::SetFamilyAndFace(const font_family family, uint16 face)
{
	// The family goes first because SetFace picks the name of the slanted style by looking at
	// fFamily.
	if (family != NULL && family[0] != '\0')
		CopyName(fFamily, family);
	SetFace(face);
	return B_OK;
}

void
BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (family != NULL)
		CopyName(*family, fFamily);
	if (style != NULL)
		CopyName(*style, fStyle);
}

uint32
BFont::FamilyAndStyle() const
{
	uint32 family = Codes().CodeFor(Codes().families, fFamily);
	uint32 style = Codes().CodeFor(Codes().styles, fStyle);
	return family << 16 | style;
}

void
BFont::SetSize(float size)
{
	// Zero, negative, infinite and NaN sizes are ignored and the old size stays.
	if (size > 0 && std::isfinite(size))
		fSize = size;
}

void
BFont::SetShear(float shear)
{
	// 90 is upright, and 150 becomes 135. fmax returns its other argument for NaN, so NaN ends as
	// 45.
	fShear = std::fmin(135.0f, std::fmax(45.0f, shear));
}

void
BFont::SetRotation(float rotation)
{
	fRotation = rotation;
}

void
BFont::SetSpacing(uint8 spacing)
{
	fSpacing = spacing;
}

void
BFont::SetEncoding(uint8 encoding)
{
	fEncoding = encoding;
}

void
BFont::SetFace(uint16 face)
{
	if (face == 0)
		face = B_REGULAR_FACE;
	fFace = face;
	_SetStyleFromFace();
}

void
BFont::SetFlags(uint32 flags)
{
	fFlags = flags;
}

bool
BFont::IsFixed() const
{
	return strstr(fFamily, "Mono") != NULL;
}

float
BFont::StringWidth(const char* string) const
{
	if (string == NULL)
		return 0.0f;
	return StringWidth(string, (int32)strlen(string));
}

float
BFont::StringWidth(const char* string, int32 length) const
{
	if (string == NULL || length <= 0)
		return 0.0f;
	const BPrivate::FontEngine* engine = BPrivate::FontCache::EngineFor(*this);
	if (engine == NULL)
		return 0.0f;
	return (float)engine->metrics.horizontalAdvance(BPrivate::ToQString(string, length));
}

void
BFont::GetStringWidths(const char* stringArray[], const int32 lengthArray[], int32 numStrings,
					   float widthArray[]) const
{
	for (int32 i = 0; i < numStrings; i++)
		widthArray[i] = StringWidth(stringArray[i], lengthArray[i]);
}

void
BFont::GetHeight(font_height* height) const
{
	if (height == NULL)
		return;
	const BPrivate::FontEngine* engine = BPrivate::FontCache::EngineFor(*this);
	if (engine == NULL) {
		// Estimates from the size alone when there is no engine: at 12 the ascent is ceil(9.6) =
		// 10 and the descent ceil(2.4) = 3.
		height->ascent = std::ceil(fSize * 0.8f);
		height->descent = std::ceil(fSize * 0.2f);
		height->leading = 0.0f;
		return;
	}
	*height = engine->height;
}

void
BFont::TruncateString(BString* inOut, uint32 mode, float width) const
{
	if (inOut == NULL)
		return;
	const BPrivate::FontEngine* engine = BPrivate::FontCache::EngineFor(*this);
	if (engine == NULL)
		return;
	QString text = BPrivate::ToQString(inOut->String(), inOut->Length());
	// Text that fits returns here with its bytes untouched; only a cut string is written back from
	// Qt's UTF-16.
	if (engine->metrics.horizontalAdvance(text) <= width)
		return;
	Qt::TextElideMode elide = Qt::ElideRight;
	if (mode == B_TRUNCATE_BEGINNING)
		elide = Qt::ElideLeft;
	else if (mode == B_TRUNCATE_MIDDLE || mode == B_TRUNCATE_SMART)
		elide = Qt::ElideMiddle;
	QByteArray result = engine->metrics.elidedText(text, elide, width).toUtf8();
	inOut->SetTo(result.constData(), result.size());
}

void
BFont::GetTruncatedStrings(const char* stringArray[], int32 numStrings, uint32 mode, float width,
						   char* resultArray[]) const
{
	for (int32 i = 0; i < numStrings; i++) {
		// TruncateString works in place, so each input is cut in a BString of its own.
		BString string(stringArray[i]);
		TruncateString(&string, mode, width);
		// Each result buffer holds at least the input and three more bytes, as the
		// caller provides them.
		strcpy(resultArray[i], string.String());
	}
}

void
BFont::PrintToStream() const
{
	printf("BFont(family: \"%s\", style: \"%s\", size: %.1f, face: 0x%04x)\n", fFamily, fStyle,
		   fSize, fFace);
}

// Writes fStyle directly, because SetFamilyAndStyle would rebuild fFace and lose its other bits.
// Bold and italic on DejaVu Sans give "Bold Oblique"; a family with "Serif" in its name gets "Bold
// Italic".
void
BFont::_SetStyleFromFace()
{
	bool bold = (fFace & B_BOLD_FACE) != 0;
	bool italic = (fFace & B_ITALIC_FACE) != 0;
	const char* slanted = strstr(fFamily, "Serif") != NULL ? "Italic" : "Oblique";
	if (bold && italic) {
		std::string style = std::string("Bold ") + slanted;
		CopyName(fStyle, style.c_str());
	} else if (bold) {
		CopyName(fStyle, "Bold");
	} else if (italic) {
		CopyName(fStyle, slanted);
	} else {
		CopyName(fStyle, "Book");
	}
}

void
BFont::_SetFaceFromStyle()
{
	uint16 face = 0;
	if (strstr(fStyle, "Bold") != NULL)
		face |= B_BOLD_FACE;
	if (strstr(fStyle, "Italic") != NULL || strstr(fStyle, "Oblique") != NULL)
		face |= B_ITALIC_FACE;
	// "Bold Oblique" gives 0x0020 | 0x0001 = 0x0021; a style with neither part, such as "Book",
	// gives B_REGULAR_FACE, so the face is never 0 here.
	fFace = face != 0 ? face : (uint16)B_REGULAR_FACE;
}
