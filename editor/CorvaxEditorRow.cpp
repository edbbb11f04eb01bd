#include "CorvaxEditorRow.h"

#include <BlockPool.h>

#include <cstring>
#include <new>

namespace {

const float kRowHeight = 16;

// Every editor row's block: the rows of a table are made together and go together. It
// lives as long as the program, so that a row freed late at exit finds it.
BBlockPool&
RowPool()
{
	static BBlockPool* pool = new BBlockPool;
	return *pool;
}

void*
AllocateRow(size_t size)
{
	void* block = RowPool().Allocate(size);
	if (block == NULL)
		throw std::bad_alloc();
	return block;
}

} // namespace

// The row, both fields and, with Create, both texts are one block: at a million rows every
// eight bytes here are eight megabytes.
static_assert(sizeof(void*) < 8 || sizeof(CorvaxEditorRow) == 56,
			  "an editor row is the row and its two string fields");

CorvaxEditorRow::CorvaxEditorRow(const char* item, const char* label)
	: BRow(kRowHeight), fItemField(item), fLabelField(label)
{
	_Install();
}

// The texts lie behind the row, in the block Create allocated for both.
CorvaxEditorRow::CorvaxEditorRow(char* item, char* label, string_field_storage storage)
	: BRow(kRowHeight), fItemField(item, storage), fLabelField(label, storage)
{
	_Install();
}

CorvaxEditorRow::~CorvaxEditorRow()
{
}

CorvaxEditorRow*
CorvaxEditorRow::Create(const char* item, const char* label)
{
	if (item == NULL)
		item = "";
	if (label == NULL)
		label = "";
	return Create(item, strlen(item), label, strlen(label));
}

CorvaxEditorRow*
CorvaxEditorRow::Create(const char* item, size_t itemLength, const char* label, size_t labelLength)
{
	char* block = (char*)AllocateRow(sizeof(CorvaxEditorRow) + itemLength + 1 + labelLength + 1);
	char* itemText = block + sizeof(CorvaxEditorRow);
	char* labelText = itemText + itemLength + 1;
	memcpy(itemText, item, itemLength);
	itemText[itemLength] = '\0';
	memcpy(labelText, label, labelLength);
	labelText[labelLength] = '\0';
	// Nothing in the constructor fails once the block is there.
	return ::new (block) CorvaxEditorRow(itemText, labelText, B_STRING_FIELD_TEXT_IN_PLACE);
}

void
CorvaxEditorRow::SetItem(const char* item)
{
	fItemField.SetString(item);
	Invalidate();
}

void
CorvaxEditorRow::SetLabel(const char* label)
{
	fLabelField.SetString(label);
	Invalidate();
}

const char*
CorvaxEditorRow::GetItem() const
{
	return fItemField.String();
}

const char*
CorvaxEditorRow::GetLabel() const
{
	return fLabelField.String();
}

const char*
CorvaxEditorRow::GetReference() const
{
	const BStringField* field = (const BStringField*)GetField(kReferenceField);
	return field != NULL ? field->String() : NULL;
}

void
CorvaxEditorRow::SetReference(char* label)
{
	if (label == NULL) {
		if (GetField(kReferenceField) != NULL)
			SetField(NULL, kReferenceField);
		return;
	}
	// The field reads its text where it lies: one that shows the same text out of another
	// reference's storage would go on reading it once that reference is gone.
	if (GetReference() == label)
		return;
	BStringField* field = new BStringField(label, B_STRING_FIELD_TEXT_IN_PLACE);
	field->SetEditable(false);
	SetField(field, kReferenceField);
}

void*
CorvaxEditorRow::operator new(size_t size)
{
	return AllocateRow(size);
}

void
CorvaxEditorRow::operator delete(void* block)
{
	RowPool().Free(block);
}

void
CorvaxEditorRow::_Install()
{
	fItemField.SetEditable(true);
	fLabelField.SetEditable(true);
	SetMemberField(&fItemField, 0);
	SetMemberField(&fLabelField, 1);
}
