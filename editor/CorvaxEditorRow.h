#ifndef _CORVAX_EDITOR_ROW_H
#define _CORVAX_EDITOR_ROW_H

// One entry of the language being edited: a row of the editor's list whose logical field
// 0 is the item and field 1 the label, both string fields that the user edits in place.
//
// A table may have a million entries, so the two fields are part of the row, and a row
// made with Create keeps both texts right behind itself as well: the row, its fields and
// its texts are one block, taken from a pool of the editor's rows (huge pages filled one
// block after the other, with no allocator's header for each). A text changed to a longer one, or
// cut to fit its column when drawn, takes a block of its own. Every row is destroyed with delete,
// however it was made.

#include <Row.h>
#include <StringField.h>

#include <cstddef>

// The logical field of the reference label.
const int32 kReferenceField = 2;

class CorvaxEditorRow : public BRow {
public:
	CorvaxEditorRow(const char* item, const char* label);
	virtual ~CorvaxEditorRow();

	// A new row holding copies of the texts laid out with it, in one allocation.
	static CorvaxEditorRow* Create(const char* item, const char* label);
	static CorvaxEditorRow* Create(const char* item, size_t itemLength, const char* label,
								   size_t labelLength);

	void SetItem(const char* item);
	void SetLabel(const char* label);
	// Pointers into the fields, valid until their text changes or the row goes.
	const char* GetItem() const;
	const char* GetLabel() const;

	// The reference language's label for the row's item (logical field 2, read-only), or
	// NULL when the row has none. Rows without one cost nothing more than before: the field
	// is made only for rows that have a reference label.
	const char* GetReference() const;
	// Shows `label`, a text of the window's reference language that lasts until the
	// window takes it away again, without copying it; NULL takes the reference away.
	void SetReference(char* label);

	// Rows made with Create are larger than the class: each is freed as one block.
	static void* operator new(size_t size);
	static void operator delete(void* block);

private:
	CorvaxEditorRow(char* item, char* label, string_field_storage storage);
	void _Install();

	BStringField fItemField;
	BStringField fLabelField;
};

#endif // _CORVAX_EDITOR_ROW_H
