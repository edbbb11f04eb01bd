#ifndef _QVR_H
#define _QVR_H

// The language manager of client applications. Create one after the application object
// exists: it opens the application's own executable as a resource file, records the names
// of the languages in slots 0 to 49, loads one language on request and answers label
// lookups by item.
//
// Languages are named by their full resource ID, LANGUAGE_ID_BASE + slot, never the bare
// slot.
//
// Labels: L returns either a new copy of the label, which the caller owns, or the constant
// text "<no string>" (QVR::NoString) when the current language has no such item. Give
// every result of L back with QVR::Release, which frees a copy and ignores the constant,
// so that a caller never has to tell the two apart; or keep it in a QVRLabel, which does
// that for you. The result is const so that handing it to free() by mistake does not
// compile.
//
// A manager is used from one thread at a time and is never copied.

#include <LanguageDefs.h>
#include <String.h>
#include <SupportDefs.h>

#include <cstdlib>

class BMessage;
class BResources;

namespace BPrivate {
class LabelTable;
}

class QVR {
public:
	QVR();
	~QVR();

	// Whether the application's file holds a language with this ID now.
	bool LanguageAt(long id);
	// The name recorded at construction for this ID; the empty text for a slot without a
	// language and for an ID outside the 50 slots. Owned by the manager.
	const char* LanguageName(long id);
	// The ID of the lowest slot whose recorded name equals name (case-sensitive), or -1.
	long GetLIDByName(const char* name);
	// Makes the language with this ID the current one. The previous language is gone as
	// soon as this is called, also when it fails.
	status_t LoadLanguage(long id);

	// A new copy of the item's label in the current language, or NoString.
	const char* L(const char* item);

	static void Release(const char* label);
	static const char* const NoString;

private:
	QVR(const QVR&) = delete;
	QVR& operator=(const QVR&) = delete;

	BResources* fResources;
	// The current language: its labels by item, read in place from the resource's data,
	// which the resource set owns.
	BPrivate::LabelTable* fLabels;
	BString fNames[LANGUAGE_SLOT_COUNT];
};

// Inline: a client gives back every label it asks for.
inline void
QVR::Release(const char* label)
{
	if (label != NoString)
		free((char*)label);
}

// Holds one result of QVR::L and gives it back when it goes.
class QVRLabel {
public:
	explicit QVRLabel(const char* label) : fLabel(label) {}
	~QVRLabel() { QVR::Release(fLabel); }

	const char* String() const { return fLabel; }
	operator const char*() const { return fLabel; }

private:
	QVRLabel(const QVRLabel&) = delete;
	QVRLabel& operator=(const QVRLabel&) = delete;

	const char* fLabel;
};

#endif // _QVR_H
