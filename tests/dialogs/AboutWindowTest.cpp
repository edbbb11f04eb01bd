// The About box: its window and views where they belong, the version label placed after
// names of every width, the band and the icon as a frame shows them (the icon's
// transparent pixels letting the band and the panel grey through), the close box, and
// the keys that close it too.
// No application object runs here, so the box finds no icon of its own: the band alone.

#include <AboutWindow.h>

#include <Bitmap.h>
#include <Screen.h>
#include <StringView.h>
#include <TextView.h>

#include "DialogTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

const rgb_color kBand = {184, 184, 184, 255};
const rgb_color kPanel = {216, 216, 216, 255};
const rgb_color kRed = {255, 0, 0, 255};       // palette index 42
const rgb_color kWhite = {255, 255, 255, 255}; // palette index 63

class AboutWindowTest : public DialogTest {
protected:
	// Shows the box and waits for its first frame after everything set before is drawn.
	QImage ShowAndDraw(AboutWindow* about, int32* token = NULL)
	{
		about->Show();
		int32 shown = fDisplay.WaitForWindow(about->Title(), kTimeout);
		EXPECT_GE(shown, 0);
		if (token != NULL)
			*token = shown;
		if (shown < 0 || !fDisplay.WaitForFrames(shown, 0, kTimeout))
			return QImage();
		return fDisplay.LastFrame(shown);
	}

	template <typename View>
	static View* Find(AboutWindow* about, const char* name)
	{
		return dynamic_cast<View*>(about->FindView(name));
	}
};

TEST_F(AboutWindowTest, WindowAndViewsAreWhereTheyBelong)
{
	AboutWindow* about = new AboutWindow("About");
	ASSERT_TRUE(about->Lock());
	EXPECT_TRUE(about->IsHidden());
	EXPECT_STREQ(about->Title(), "About");
	EXPECT_EQ(about->Look(), B_FLOATING_WINDOW_LOOK);
	EXPECT_EQ(about->Feel(), B_MODAL_APP_WINDOW_FEEL);
	EXPECT_EQ(about->Flags(), (uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
	EXPECT_EQ(about->Bounds(), BRect(0, 0, 300, 180));
	BRect screen = BScreen().Frame();
	EXPECT_FLOAT_EQ(about->Frame().left, std::trunc((screen.Width() - 300) / 2));
	EXPECT_FLOAT_EQ(about->Frame().top, std::trunc((screen.Height() - 180) / 2));

	AboutView* background = Find<AboutView>(about, "AboutView");
	ASSERT_NE(background, nullptr);
	EXPECT_EQ(background->Parent(), nullptr);
	EXPECT_EQ(background->Frame(), BRect(0, 0, 300, 180));
	EXPECT_EQ(background->ResizingMode(), (uint32)B_FOLLOW_ALL);
	EXPECT_EQ(background->ViewColor(), kPanel);

	struct Label {
		const char* name;
		BRect frame;
		const BFont* font; // NULL: the default font at size 10
	} labels[] = {
		{"applicationNameSV", BRect(60, 1, 240, 27), be_bold_font},
		{"versionNumberSV", BRect(65, 1, 295, 27), NULL},
		{"copyrightStringSV", BRect(60, 27, 300, 41), NULL},
	};
	const char* order[] = {"applicationNameSV", "versionNumberSV", "copyrightStringSV", "textTV"};
	for (int32 i = 0; i < 4; i++) {
		ASSERT_NE(background->ChildAt(i), nullptr);
		EXPECT_STREQ(background->ChildAt(i)->Name(), order[i]);
	}
	for (const Label& label : labels) {
		BStringView* view = Find<BStringView>(about, label.name);
		ASSERT_NE(view, nullptr) << label.name;
		EXPECT_EQ(view->Frame(), label.frame) << label.name;
		EXPECT_STREQ(view->Text(), "") << label.name;
		EXPECT_EQ(view->ResizingMode(), (uint32)(B_FOLLOW_LEFT | B_FOLLOW_TOP));
		BFont font;
		view->GetFont(&font);
		if (label.font != NULL) {
			EXPECT_EQ(font, *label.font) << label.name;
		} else {
			BFont expected;
			expected.SetSize(10);
			EXPECT_EQ(font, expected) << label.name;
		}
	}

	BTextView* text = Find<BTextView>(about, "textTV");
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(text->Frame(), BRect(60, 55, 290, 172));
	EXPECT_EQ(text->TextRect(), BRect(1, 1, 228, 400));
	EXPECT_FALSE(text->IsEditable());
	EXPECT_FALSE(text->IsSelectable());
	EXPECT_TRUE(text->DoesWordWrap());
	EXPECT_EQ(text->ViewColor(), kPanel);
	BFont textFont;
	text->GetFontAndColor(0, &textFont);
	BFont small(be_plain_font);
	small.SetSize(10);
	EXPECT_EQ(textFont, small);

	about->Unlock();
	about->SetVersionNumber("1.1");
	about->SetCopyrightString("Copyright 2026");
	about->SetText("Line one.\nLine two.");
	ASSERT_TRUE(about->Lock());
	EXPECT_STREQ(Find<BStringView>(about, "versionNumberSV")->Text(), "1.1");
	EXPECT_STREQ(Find<BStringView>(about, "copyrightStringSV")->Text(), "Copyright 2026");
	EXPECT_STREQ(text->Text(), "Line one.\nLine two.");
	EXPECT_EQ(Find<BStringView>(about, "versionNumberSV")->Frame(), BRect(65, 1, 295, 27))
		<< "only the name moves the version";
	about->Quit();
}

struct Name {
	const char* name;
	const char* text;
	bool wideEnoughToHideTheVersion;
};

class AboutVersionPlace : public AboutWindowTest, public ::testing::WithParamInterface<Name> {};

// The version label starts 5 units after the name's text (the name label starts at 60),
// reaches to 5 units before the window's right edge and is raised by the difference of
// the two fonts' descents; a name from 230 units on leaves it no width.
TEST_P(AboutVersionPlace, VersionFollowsTheName)
{
	AboutWindow* about = new AboutWindow("Place");
	about->SetApplicationName(GetParam().text);
	ASSERT_TRUE(about->Lock());
	BStringView* name = Find<BStringView>(about, "applicationNameSV");
	BStringView* version = Find<BStringView>(about, "versionNumberSV");
	ASSERT_NE(name, nullptr);
	ASSERT_NE(version, nullptr);
	EXPECT_STREQ(name->Text(), GetParam().text);
	EXPECT_EQ(name->Frame(), BRect(60, 1, 240, 27)) << "the name label itself stays";

	float width = be_bold_font->StringWidth(GetParam().text);
	font_height nameHeight;
	be_bold_font->GetHeight(&nameHeight);
	BFont small;
	small.SetSize(10);
	font_height versionHeight;
	small.GetHeight(&versionHeight);

	BRect frame = version->Frame();
	EXPECT_FLOAT_EQ(frame.left, width + 65);
	EXPECT_FLOAT_EQ(frame.right, 295);
	EXPECT_FLOAT_EQ(frame.top, 1 - (nameHeight.descent - versionHeight.descent));
	EXPECT_FLOAT_EQ(frame.Height(), 26);
	if (GetParam().text[0] == '\0') {
		EXPECT_FLOAT_EQ(frame.left, 65);
	}
	if (width >= 230) {
		EXPECT_LE(frame.Width(), 0);
	}
	if (GetParam().wideEnoughToHideTheVersion) {
		EXPECT_GE(width, 230) << "the case shows what it is named for";
	}
	about->Quit();
}

INSTANTIATE_TEST_SUITE_P(
	Names, AboutVersionPlace,
	::testing::Values(Name{"Empty", "", false}, Name{"OneLetter", "W", false},
					  Name{"ProgramName", "Corvax Language Manager", false},
					  Name{"WiderThanTheLabel", "Corvax Language Manager Pro", false},
					  Name{"LeavesTheVersionNoWidth", "Corvax Language Manager with a longer name",
						   true}),
	[](const ::testing::TestParamInfo<Name>& caseInfo) { return caseInfo.param.name; });

// Bounds of the dark pixels in a part of a frame.
struct Ink {
	int left = -1;
	int right = -1;
	int bottom = -1;
};

Ink
InkIn(const QImage& frame, int left, int top, int right, int bottom)
{
	Ink ink;
	for (int y = top; y <= bottom; y++) {
		for (int x = left; x <= right; x++) {
			if (qGray(frame.pixel(x, y)) >= 128)
				continue;
			if (ink.left < 0 || x < ink.left)
				ink.left = x;
			ink.right = std::max(ink.right, x);
			ink.bottom = std::max(ink.bottom, y);
		}
	}
	return ink;
}

// As drawn: the version's first letter follows the name's last after a small gap, and the
// two texts, without descenders, end on the same row.
TEST_F(AboutWindowTest, NameAndVersionStandOnOneBaseline)
{
	AboutWindow* about = new AboutWindow("Baseline");
	about->SetApplicationName("Corvax");
	about->SetVersionNumber("1.1");
	float nameEnd = 60 + be_bold_font->StringWidth("Corvax");
	QImage frame = ShowAndDraw(about);
	ASSERT_FALSE(frame.isNull());
	Ink name = InkIn(frame, 60, 0, (int)nameEnd, 30);
	Ink version = InkIn(frame, (int)nameEnd + 1, 0, 295, 30);
	ASSERT_GE(name.right, 0) << "the name is drawn";
	ASSERT_GE(version.left, 0) << "the version is drawn";
	EXPECT_GE(version.left - name.right, 4);
	EXPECT_LE(version.left - name.right, 10);
	EXPECT_NEAR(version.bottom, name.bottom, 1);
}

// An icon whose left and right halves are transparent in alternate rows, opaque red and
// white elsewhere, drawn at (21, 10) over the band that ends at x = 33.
TEST_F(AboutWindowTest, IconStandsOnTheBandAndItsTransparentPixelsShowWhatIsBelow)
{
	BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
	uint8* bits = (uint8*)icon.Bits();
	for (int32 y = 0; y < 32; y++) {
		for (int32 x = 0; x < 32; x++)
			bits[y * icon.BytesPerRow() + x] =
				y % 2 == 0 ? B_TRANSPARENT_MAGIC_CMAP8 : (x < 16 ? 42 : 63);
	}
	AboutWindow* about = new AboutWindow("Icon");
	about->SetIcon(&icon);
	// The box keeps its own copy: what the caller does with its bitmap later is not seen.
	memset(icon.Bits(), 0, icon.BitsLength());
	QImage frame = ShowAndDraw(about);
	ASSERT_FALSE(frame.isNull());
	ASSERT_EQ(frame.width(), 301);

	struct Point {
		int x, y;
		rgb_color color;
	} points[] = {
		{0, 0, kBand},     {33, 0, kBand},   {0, 180, kBand},  {33, 180, kBand}, {34, 0, kPanel},
		{34, 100, kPanel}, {53, 11, kPanel}, {21, 9, kBand},   {20, 11, kBand},  {21, 11, kRed},
		{36, 11, kRed},    {37, 11, kWhite}, {52, 11, kWhite}, {21, 41, kRed},   {52, 41, kWhite},
		{21, 42, kBand},   {21, 10, kBand},  {33, 10, kBand},  {34, 10, kPanel}, {52, 10, kPanel},
		{33, 40, kBand},   {40, 40, kPanel}, {28, 25, kRed},   {45, 25, kWhite},
	};
	for (const Point& point : points)
		EXPECT_EQ(PixelAt(frame, point.x, point.y), point.color) << point.x << "," << point.y;
}

// Without an icon of the application's own, the band shows where the icon would be.
TEST_F(AboutWindowTest, WithoutAnIconTheBandIsAlone)
{
	AboutWindow* about = new AboutWindow("Band");
	QImage frame = ShowAndDraw(about);
	ASSERT_FALSE(frame.isNull());
	for (int y = 0; y <= 180; y += 5) {
		for (int x = 0; x <= 60; x++)
			ASSERT_EQ(PixelAt(frame, x, y), x <= 33 ? kBand : kPanel) << x << "," << y;
	}
}

TEST_F(AboutWindowTest, CloseBoxEndsTheBoxAndANewOneOpensAfterIt)
{
	for (int i = 0; i < 2; i++) {
		AboutWindow* about = new AboutWindow("Closing");
		about->SetApplicationName("Corvax Language Manager");
		int32 token = -1;
		ASSERT_FALSE(ShowAndDraw(about, &token).isNull()) << "box " << i;
		ASSERT_EQ(fDisplay.CloseBox(token), B_OK);
		EXPECT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
		EXPECT_TRUE(WaitForNoWindows()) << "the box destroyed itself";
	}
	EXPECT_EQ(fDisplay.ShownTitles().size(), 2u);
}

struct AboutKey {
	const char* name;
	char byte;
	int32 modifiers;
	bool closes;
};

void
PrintTo(const AboutKey& key, std::ostream* out)
{
	*out << key.name;
}

class AboutWindowKeys : public AboutWindowTest, public testing::WithParamInterface<AboutKey> {};

// Escape and Enter close the box as its close box does; other keys leave it. Whether a key
// was handled is known once a message sent after it comes back answered.
TEST_P(AboutWindowKeys, EscapeAndEnterCloseTheBox)
{
	AboutWindow* about = new AboutWindow("Keys");
	int32 token = -1;
	ASSERT_FALSE(ShowAndDraw(about, &token).isNull());
	BMessenger box(about);
	ASSERT_EQ(fDisplay.PressKey(token, GetParam().byte, GetParam().modifiers), B_OK);
	if (GetParam().closes) {
		EXPECT_TRUE(fDisplay.WaitForWindowGone(token, kTimeout));
		EXPECT_TRUE(WaitForNoWindows()) << "the box destroyed itself";
		return;
	}
	BMessage ping('pING');
	BMessage reply;
	ASSERT_EQ(box.SendMessage(&ping, &reply, kTimeout, kTimeout), B_OK);
	// The quit request the key would have posted comes before a second answer.
	ASSERT_EQ(box.SendMessage(&ping, &reply, kTimeout, kTimeout), B_OK);
	EXPECT_TRUE(box.IsValid()) << "still open";
}

INSTANTIATE_TEST_SUITE_P(
	Keys, AboutWindowKeys,
	testing::Values(AboutKey{"Escape", B_ESCAPE, 0, true}, AboutKey{"Enter", B_ENTER, 0, true},
					AboutKey{"Space", B_SPACE, 0, false}, AboutKey{"Letter", 'q', 0, false},
					AboutKey{"CommandEnter", B_ENTER, B_COMMAND_KEY | B_CONTROL_KEY, false}),
	[](const testing::TestParamInfo<AboutKey>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

} // namespace
