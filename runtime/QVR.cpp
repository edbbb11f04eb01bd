#include <QVR.h>

#include "LabelTable.h"

#include <Application.h>
#include <File.h>
#include <Resources.h>
#include <Roster.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using BPrivate::LabelTable;

const char* const QVR::NoString = "<no string>";

static bool
IsLanguageId(long id)
{
	return id >= LANGUAGE_ID_BASE && id < LANGUAGE_ID_BASE + LANGUAGE_SLOT_COUNT;
}

// Resource IDs are 32-bit; a wider ID names no resource rather than another one.
static bool
IsResourceId(long id)
{
	return id >= INT32_MIN && id <= INT32_MAX;
}

// A manager whose executable cannot be opened, or holds no resources, ends up with a set
// whose calls all fail: it reports no languages, loads none and answers NoString.
QVR::QVR() : fResources(NULL), fLabels(new LabelTable)
{
	app_info info;
	BFile* file = new BFile();
	if (be_app != NULL && be_app->GetAppInfo(&info) == B_OK)
		file->SetTo(&info.ref, B_READ_ONLY);
	fResources = new BResources(file, false);
	// The set keeps its own access to the file.
	delete file;

	// The languages are found by walking those of the set, not by asking for each of the
	// slots: every question looks at the file again. The first resource of an ID is the
	// language, as a question by ID finds it.
	bool named[LANGUAGE_SLOT_COUNT] = {};
	int32 id;
	const char* name;
	size_t length;
	for (int32 index = 0;
		 fResources->GetResourceInfo(LANGUAGE_RESOURCE_TYPE, index, &id, &name, &length); index++) {
		if (!IsLanguageId(id) || named[id - LANGUAGE_ID_BASE])
			continue;
		named[id - LANGUAGE_ID_BASE] = true;
		fNames[id - LANGUAGE_ID_BASE] = name;
	}
}

// The labels go before the set that owns their bytes.
QVR::~QVR()
{
	delete fLabels;
	delete fResources;
}

// The answer reflects the file now, so the set may read it again. When another program
// has changed the current language in the file, the set keeps the bytes the labels are
// read from only until it reads the file once more: the labels go on from a copy, and the
// language stays as it was loaded.
bool
QVR::LanguageAt(long id)
{
	bool found = IsResourceId(id) && fResources->HasResource(LANGUAGE_RESOURCE_TYPE, (int32)id);
	if (fLabels->Borrows() && !fResources->GetResourceInfo(fLabels->Data(), NULL, NULL, NULL, NULL))
		fLabels->Keep();
	return found;
}

const char*
QVR::LanguageName(long id)
{
	if (!IsLanguageId(id))
		return "";
	return fNames[id - LANGUAGE_ID_BASE].String();
}

long
QVR::GetLIDByName(const char* name)
{
	if (name == NULL)
		return -1;
	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		if (strcmp(fNames[slot].String(), name) == 0)
			return LANGUAGE_ID_BASE + slot;
	}
	return -1;
}

// The language is read where the resource set keeps it, and the set is never changed
// here: the data stays while the set holds that resource as it is (see LanguageAt). In the
// program's own file, which nobody can write while it runs, the set reads it where it
// lies, with no copy.
status_t
QVR::LoadLanguage(long id)
{
	size_t length = 0;
	const void* data = IsResourceId(id)
						   ? fResources->MapResource(LANGUAGE_RESOURCE_TYPE, (int32)id, &length)
						   : NULL;
	fLabels->MakeEmpty();
	if (data == NULL)
		return B_NAME_NOT_FOUND;
	// The length bounds the read: resource data is outside input.
	return fLabels->SetTo(data, length);
}

const char*
QVR::L(const char* item)
{
	if (item == NULL)
		return NoString;
	// The whole item is copied: a label ends at its first NUL, which is most often the
	// item's last, and finding it would cost a scan of the label.
	size_t size;
	const char* label = fLabels->FindItem(item, &size);
	if (label == NULL)
		return NoString;
	char* copy = (char*)malloc(size);
	if (copy == NULL)
		return NoString;
	memcpy(copy, label, size);
	return copy;
}
