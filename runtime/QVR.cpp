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

	for (int32 slot = 0; slot < LANGUAGE_SLOT_COUNT; slot++) {
		long id = LANGUAGE_ID_BASE + slot;
		const char* name = NULL;
		size_t length;
		if (LanguageAt(id) &&
			fResources->GetResourceInfo(LANGUAGE_RESOURCE_TYPE, id, &name, &length))
			fNames[slot] = name;
	}
}

// The labels go before the set that owns their bytes.
QVR::~QVR()
{
	delete fLabels;
	delete fResources;
}

bool
QVR::LanguageAt(long id)
{
	return IsResourceId(id) && fResources->HasResource(LANGUAGE_RESOURCE_TYPE, (int32)id);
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

// The language is read where the resource set keeps it: data the set handed out stays
// valid while the set lives, also when the file changes and the set reads it again, and
// the set is never changed here.
status_t
QVR::LoadLanguage(long id)
{
	size_t length = 0;
	const void* data = IsResourceId(id)
						   ? fResources->LoadResource(LANGUAGE_RESOURCE_TYPE, (int32)id, &length)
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
	size_t length;
	const char* label = fLabels->Find(item, &length);
	if (label == NULL)
		return NoString;
	char* copy = static_cast<char*>(malloc(length + 1));
	if (copy == NULL)
		return NoString;
	memcpy(copy, label, length + 1);
	return copy;
}

void
QVR::Release(const char* label)
{
	if (label != NoString)
		free(const_cast<char*>(label));
}
