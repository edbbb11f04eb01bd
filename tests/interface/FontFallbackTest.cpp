// Labels in Chinese, Japanese and Korean and emoji are drawn with the fallback fonts the
// program installs, never as the missing-glyph box: the frame the kit draws is compared
// with the fallback font's own rendering of the same text, and with the box that DejaVu
// Sans alone would draw.

#include <Font.h>
#include <View.h>
#include <Window.h>

#include "WindowTestSupport.h"

#include <QFont>
#include <QPainter>

#include <functional>

namespace {

const rgb_color kGrey = make_color(216, 216, 216);
const BRect kViewFrame(10, 10, 189, 69);
const BPoint kBaseline(2, 30);

class TextView : public BView {
public:
	TextView(const char* text) : BView(kViewFrame, "text", B_FOLLOW_NONE, B_WILL_DRAW), fText(text)
	{
		SetViewColor(kGrey);
	}

	void Draw(BRect) override { DrawString(fText, kBaseline); }

private:
	const char* fText;
};

struct FallbackCase {
	const char* name;
	const char* text;
	const char* family; // the font that has its glyphs
};

const FallbackCase kCases[] = {
	{"Chinese", "\xe4\xb8\xad\xe6\x96\x87\xe6\xa0\x87\xe7\xad\xbe", "WenQuanYi Micro Hei"},
	{"Japanese", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad",
	 "WenQuanYi Micro Hei"},
	{"Korean", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4", "WenQuanYi Micro Hei"},
	// Emoji that DejaVu Sans lacks (it has a few, such as U+1F600, and draws those itself).
	{"Emoji", "\xf0\x9f\x91\x8d\xf0\x9f\xa6\x8a", "Noto Color Emoji"},
};

std::string
CaseName(const testing::TestParamInfo<FallbackCase>& caseInfo)
{
	return caseInfo.param.name;
}

class FontFallbackTest : public WindowTest, public testing::WithParamInterface<FallbackCase> {
protected:
	// The text as `font` alone draws it into a frame like the kit's.
	QImage Reference(const QImage& like, const QFont& font, const char* text)
	{
		QImage image(like.size(), like.format());
		image.fill(QColor(216, 216, 216));
		QPainter painter(&image);
		painter.setPen(QColor(0, 0, 0));
		painter.setFont(font);
		painter.drawText(QPointF(kViewFrame.left + kBaseline.x, kViewFrame.top + kBaseline.y),
						 QString::fromUtf8(text));
		return image;
	}

	// Pixels of the text's area that differ.
	static int Differences(const QImage& a, const QImage& b)
	{
		int count = 0;
		for (int y = (int)kViewFrame.top; y <= (int)kViewFrame.bottom; y++) {
			for (int x = (int)kViewFrame.left; x <= (int)kViewFrame.right; x++) {
				if (a.pixel(x, y) != b.pixel(x, y))
					count++;
			}
		}
		return count;
	}

	static int Ink(const QImage& image)
	{
		int count = 0;
		for (int y = (int)kViewFrame.top; y <= (int)kViewFrame.bottom; y++) {
			for (int x = (int)kViewFrame.left; x <= (int)kViewFrame.right; x++) {
				if (image.pixel(x, y) != QColor(216, 216, 216).rgb())
					count++;
			}
		}
		return count;
	}
};

} // namespace

TEST_P(FontFallbackTest, DrawsTheFallbackFontsGlyphsNotBoxes)
{
	const FallbackCase& c = GetParam();
	BWindow* window = MakeWindow();
	window->AddChild(new TextView(c.text));
	QImage frame = Show(window);
	ASSERT_FALSE(frame.isNull());
	frame = frame.convertToFormat(QImage::Format_RGB32);

	QFont own(c.family);
	own.setPixelSize((int)be_plain_font->Size());
	QImage expected = Reference(frame, own, c.text);
	QFont boxes("DejaVu Sans");
	boxes.setPixelSize((int)be_plain_font->Size());
	boxes.setStyleStrategy(QFont::NoFontMerging);
	QImage missing = Reference(frame, boxes, c.text);

	ASSERT_GT(Ink(expected), 20) << "the fallback font draws the text";
	ASSERT_GT(Differences(expected, missing), 20) << "the boxes look unlike the glyphs";
	EXPECT_EQ(Differences(frame, expected), 0) << "drawn with " << c.family;
	if (getenv("FALLBACK_DUMP") != NULL) {
		frame.save(QString("/tmp/fallback-%1-kit.png").arg(c.name));
		expected.save(QString("/tmp/fallback-%1-font.png").arg(c.name));
		missing.save(QString("/tmp/fallback-%1-boxes.png").arg(c.name));
	}
	EXPECT_GT(Differences(frame, missing), 20) << "not drawn as boxes";
}

INSTANTIATE_TEST_SUITE_P(Scripts, FontFallbackTest, testing::ValuesIn(kCases), CaseName);

// DejaVu still draws what it has: Latin text beside the CJK text keeps its own glyphs.
TEST_F(WindowTest, LatinTextKeepsDejaVu)
{
	BWindow* window = MakeWindow();
	window->AddChild(new TextView("Label"));
	QImage frame = Show(window).convertToFormat(QImage::Format_RGB32);
	QImage image(frame.size(), frame.format());
	image.fill(QColor(216, 216, 216));
	QPainter painter(&image);
	QFont dejavu("DejaVu Sans");
	dejavu.setPixelSize((int)be_plain_font->Size());
	painter.setFont(dejavu);
	painter.setPen(QColor(0, 0, 0));
	painter.drawText(QPointF(kViewFrame.left + kBaseline.x, kViewFrame.top + kBaseline.y),
					 QString("Label"));
	painter.end();
	int differences = 0;
	for (int y = 0; y < frame.height(); y++)
		for (int x = 0; x < frame.width(); x++)
			differences += frame.pixel(x, y) != image.pixel(x, y);
	EXPECT_EQ(differences, 0);
}
