#ifndef _FONT_ENGINE_H
#define _FONT_ENGINE_H

// What the kit makes of a BFont to measure and draw text: a Qt font and its metrics. Qt
// keeps its glyph caches per thread and serialises making new font engines, so each thread
// keeps its own engines, made once per font and reused for every later string. Private to
// the kit.

#include <Font.h>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace BPrivate {

struct FontEngine {
	QFont font;
	QFontMetricsF metrics;
	font_height height;

	explicit FontEngine(const QFont& qfont);
};

class FontCache {
public:
	// The calling thread's engine for `font`; NULL while there is no Qt application object,
	// which no text can be made without. The engine stays valid until the thread ends or
	// the application object is destroyed.
	static const FontEngine* EngineFor(const BFont& font);

private:
	static QFont _MakeQFont(const BFont& font);
	static bool _Matches(const BFont& a, const BFont& b);
};

inline QString
ToQString(const char* string, int32 length = -1)
{
	return QString::fromUtf8(string, length);
}

} // namespace BPrivate

#endif // _FONT_ENGINE_H
