// Fonts: the system fonts, measuring strings and heights, copying properties by mask.

#include <Font.h>
#include <String.h>
#include <View.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Measures the three system fonts, and copies of them with another size, face or style. Widths and
// heights are mainly checked by range or ratio, since exact pixels depend on rounding; equality is
// asked where two ways of measuring must agree. Two tables of cases drive the parameterized tests,
// one for the system fonts and one for the masks by which a view takes over parts of a font. No
// window is needed, as the view is never attached.
struct SystemFontCase {
	const char* name;
	const BFont* font;
	const char* family;
	const char* style;
	uint16 face;
};

class SystemFontTest : public ::testing::TestWithParam<SystemFontCase> {};

TEST_P(SystemFontTest, IsDejaVuAtTwelve)
{
	const SystemFontCase& test = GetParam();
	font_family family;
	font_style style;
	test.font->GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(family, test.family);
	EXPECT_STREQ(style, test.style);
	EXPECT_FLOAT_EQ(test.font->Size(), 12.0f);
	EXPECT_EQ(test.font->Face(), test.face);
	font_height height;
	test.font->GetHeight(&height);
	// The bounds are loose on purpose, yet they catch a wrong scale or a descent given as a
	// negative number.
	EXPECT_GT(height.ascent, 8.0f);
	EXPECT_LT(height.ascent, 13.0f);
	EXPECT_GT(height.descent, 1.0f);
	EXPECT_LT(height.descent, 5.0f);
	EXPECT_GE(height.leading, 0.0f);
}

// The font pointers are read when the cases are generated, before a test body runs, so they must
// be set by then.
INSTANTIATE_TEST_SUITE_P(
	Fonts, SystemFontTest,
	::testing::Values(SystemFontCase{"Plain", be_plain_font, "DejaVu Sans", "Book", B_REGULAR_FACE},
					  SystemFontCase{"Bold", be_bold_font, "DejaVu Sans", "Bold", B_BOLD_FACE},
					  SystemFontCase{"Fixed", be_fixed_font, "DejaVu Sans Mono", "Book",
									 B_REGULAR_FACE}),
	[](const ::testing::TestParamInfo<SystemFontCase>& caseInfo) { return caseInfo.param.name; });

TEST(FontTest, WidthsGrowWithTextSizeAndWeight)
{
	BFont font(be_plain_font);
	float narrow = font.StringWidth("Language");
	EXPECT_GT(narrow, 30.0f);
	EXPECT_GT(font.StringWidth("Language manager"), narrow);
	// The first 8 bytes of "Language manager" are "Language", so the width equals narrow.
	EXPECT_FLOAT_EQ(font.StringWidth("Language manager", 8), narrow) << "a length in bytes";
	EXPECT_FLOAT_EQ(font.StringWidth(""), 0.0f);
	EXPECT_FLOAT_EQ(font.StringWidth(NULL), 0.0f);
	EXPECT_GT(be_bold_font->StringWidth("Language"), narrow);

	font.SetSize(24);
	// Glyph widths are fitted to each size, so doubling is not exact: a width of 60 at size 12 may
	// become 111 to 129 at 24.
	EXPECT_NEAR(font.StringWidth("Language"), 2 * narrow, narrow * 0.15f);
	font_height small, large;
	be_plain_font->GetHeight(&small);
	font.GetHeight(&large);
	EXPECT_NEAR(large.ascent, 2 * small.ascent, 2.0f);
}

TEST(FontTest, FixedFontGivesEveryCharacterOneWidth)
{
	EXPECT_FLOAT_EQ(be_fixed_font->StringWidth("iiii"), be_fixed_font->StringWidth("WWWW"));
	EXPECT_TRUE(be_fixed_font->IsFixed());
	EXPECT_LT(be_plain_font->StringWidth("iiii"), be_plain_font->StringWidth("WWWW"));
}

TEST(FontTest, WidthsAreTheSameOnEveryThread)
{
	float here = be_plain_font->StringWidth("Ünïcødé ß €");
	float there = 0;
	// The text mixes one-, two- and three-byte characters. The join comes before there is read, so
	// the two threads do not race.
	std::thread worker([&there] { there = be_plain_font->StringWidth("Ünïcødé ß €"); });
	worker.join();
	EXPECT_FLOAT_EQ(here, there);
}

TEST(FontTest, FaceAndStyleFollowEachOther)
{
	BFont font;
	// DejaVu Sans calls its slanted style "Oblique" and DejaVu Serif "Italic"; both correspond to
	// B_ITALIC_FACE.
	font.SetFace(B_BOLD_FACE | B_ITALIC_FACE);
	font_style style;
	font.GetFamilyAndStyle(NULL, &style);
	EXPECT_STREQ(style, "Bold Oblique");
	// NULL keeps the family. The style replaces the whole face, so the italic bit set above is
	// cleared.
	font.SetFamilyAndStyle(NULL, "Bold");
	EXPECT_EQ(font.Face(), B_BOLD_FACE);
	font.SetFamilyAndStyle("DejaVu Serif", "Italic");
	EXPECT_EQ(font.Face(), B_ITALIC_FACE);
	BFont copy(font);
	EXPECT_TRUE(copy == font);
	copy.SetFamilyAndStyle(be_bold_font->FamilyAndStyle());
	EXPECT_TRUE(copy != font);
	font_family family;
	copy.GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(family, "DejaVu Sans");
	EXPECT_STREQ(style, "Bold");
}

// size and face tell whether that property should come from the font passed in; false means the
// view keeps its default.
struct MaskCase {
	const char* name;
	uint32 mask;
	bool size;
	bool face;
};

class FontMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FontMaskTest, SetFontCopiesOnlyTheMaskedProperties)
{
	const MaskCase& test = GetParam();
	BView view(BRect(0, 0, 9, 9), "view", B_FOLLOW_NONE, 0);
	// Differs from the view's default in both respects, bold against regular and 20 against 12, so
	// each copied property shows.
	BFont big(be_bold_font);
	big.SetSize(20);
	view.SetFont(&big, test.mask);
	BFont result;
	view.GetFont(&result);
	EXPECT_FLOAT_EQ(result.Size(), test.size ? 20.0f : 12.0f);
	EXPECT_EQ(result.Face(), test.face ? B_BOLD_FACE : B_REGULAR_FACE);
	EXPECT_FLOAT_EQ(view.StringWidth("Text"), result.StringWidth("Text"));
}

INSTANTIATE_TEST_SUITE_P(
	Masks, FontMaskTest,
	::testing::Values(MaskCase{"All", B_FONT_ALL, true, true},
					  MaskCase{"SizeOnly", B_FONT_SIZE, true, false},
					  MaskCase{"FamilyAndStyle", B_FONT_FAMILY_AND_STYLE, false, true},
					  MaskCase{"FaceOnly", B_FONT_FACE, false, true},
					  MaskCase{"Nothing", 0, false, false}),
	[](const ::testing::TestParamInfo<MaskCase>& caseInfo) { return caseInfo.param.name; });

TEST(FontTest, TruncateStringFitsTheWidth)
{
	BString text("A label far too long for its narrow column");
	float width = 80;
	be_plain_font->TruncateString(&text, B_TRUNCATE_END, width);
	// The ellipsis counts towards the width too.
	EXPECT_LE(be_plain_font->StringWidth(text.String()), width);
	EXPECT_TRUE(text.EndsWith("…")) << text.String();
	EXPECT_TRUE(text.StartsWith("A label"));

	// Text that already fits must come back unchanged, without an ellipsis.
	BString fits("Short");
	be_plain_font->TruncateString(&fits, B_TRUNCATE_END, 200);
	EXPECT_STREQ(fits.String(), "Short");
}

} // namespace
