#include "FontEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace BPrivate {

FontEngine::FontEngine(const QFont& qfont) : font(qfont), metrics(qfont)
{
	height.ascent = (float)metrics.ascent();
	height.descent = (float)metrics.descent();
	height.leading = (float)std::fmax(0.0, metrics.leading());
}

namespace {

// Installed with the program's packages (fonts-wqy-microhei, fonts-noto-color-emoji).
const char kCjkFallback[] = "WenQuanYi Micro Hei";
const char kCjkMonoFallback[] = "WenQuanYi Micro Hei Mono";
const char kEmojiFallback[] = "Noto Color Emoji";

// One thread's engines. The fonts a thread uses are few, so a short list searched from the
// last hit is enough; entries never move, so engines stay where they are.
struct ThreadCache {
	std::deque<std::pair<BFont, std::unique_ptr<FontEngine>>> entries;
	size_t lastHit = 0;
};

// Every thread's cache, so that they can all go before the Qt application object does:
// fonts must not outlive it. A thread's cache made before that belongs to an older
// generation and is never touched again.
std::mutex sCachesLock;
std::unordered_set<ThreadCache*> sCaches;
std::atomic<uint64> sGeneration{1};
bool sCleanupRegistered = false;

void
DeleteAllCaches()
{
	std::lock_guard<std::mutex> lock(sCachesLock);
	for (ThreadCache* cache : sCaches)
		delete cache;
	sCaches.clear();
	sCleanupRegistered = false;
	sGeneration.fetch_add(1);
}

struct CacheHolder {
	ThreadCache* cache = NULL;
	uint64 generation = 0;

	~CacheHolder()
	{
		std::lock_guard<std::mutex> lock(sCachesLock);
		if (cache != NULL && sCaches.erase(cache) != 0)
			delete cache;
	}
};

thread_local CacheHolder tHolder;

ThreadCache*
CurrentCache()
{
	uint64 generation = sGeneration.load();
	if (tHolder.cache != NULL && tHolder.generation == generation)
		return tHolder.cache;

	auto* cache = new ThreadCache;
	std::lock_guard<std::mutex> lock(sCachesLock);
	if (!sCleanupRegistered) {
		qAddPostRoutine(DeleteAllCaches);
		sCleanupRegistered = true;
	}
	sCaches.insert(cache);
	tHolder.cache = cache;
	tHolder.generation = sGeneration.load();
	return cache;
}

} // namespace

bool
FontCache::_Matches(const BFont& a, const BFont& b)
{
	return a.fSize == b.fSize && a.fFace == b.fFace && a.fFlags == b.fFlags &&
		   a.fShear == b.fShear && strcmp(a.fFamily, b.fFamily) == 0 &&
		   strcmp(a.fStyle, b.fStyle) == 0;
}

QFont
FontCache::_MakeQFont(const BFont& font)
{
	// The named family draws what it has; Chinese, Japanese and Korean text and emoji,
	// which DejaVu lacks, come from the fallback families, never as boxes.
	QFont qfont(QString::fromUtf8(font.fFamily));
	bool mono = strstr(font.fFamily, "Mono") != NULL;
	qfont.setFamilies({QString::fromUtf8(font.fFamily),
					   QString::fromLatin1(mono ? kCjkMonoFallback : kCjkFallback),
					   QString::fromLatin1(kEmojiFallback)});
	qfont.setPixelSize(std::max(1, (int)std::lround(font.fSize)));
	qfont.setWeight((font.fFace & B_BOLD_FACE) != 0 ? QFont::Bold : QFont::Normal);
	qfont.setItalic((font.fFace & B_ITALIC_FACE) != 0 || font.fShear != 90.0f);
	qfont.setUnderline((font.fFace & B_UNDERSCORE_FACE) != 0);
	qfont.setStrikeOut((font.fFace & B_STRIKEOUT_FACE) != 0);
	if ((font.fFlags & B_DISABLE_ANTIALIASING) != 0)
		qfont.setStyleStrategy(QFont::NoAntialias);
	if (mono)
		qfont.setStyleHint(QFont::Monospace);
	return qfont;
}

const FontEngine*
FontCache::EngineFor(const BFont& font)
{
	if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == NULL)
		return NULL;

	ThreadCache* cache = CurrentCache();
	auto& entries = cache->entries;
	if (cache->lastHit < entries.size() && _Matches(entries[cache->lastHit].first, font))
		return entries[cache->lastHit].second.get();
	for (size_t i = 0; i < entries.size(); i++) {
		if (_Matches(entries[i].first, font)) {
			cache->lastHit = i;
			return entries[i].second.get();
		}
	}
	entries.emplace_back(font, std::make_unique<FontEngine>(_MakeQFont(font)));
	cache->lastHit = entries.size() - 1;
	return entries.back().second.get();
}

} // namespace BPrivate
