#ifndef _CORVAX_EDITOR_ROW_H
#define _CORVAX_EDITOR_ROW_H

// One entry of the language being edited: a row of the editor's list whose logical field
// 0 is the item and field 1 the label, both string fields that the user edits in place.

#include <Row.h>

class BStringField;

class CorvaxEditorRow : public BRow {
public:
	CorvaxEditorRow(const char* item, const char* label);
	virtual ~CorvaxEditorRow();

	void SetItem(const char* item);
	void SetLabel(const char* label);
	// Pointers into the fields, valid until their text changes or the row goes.
	const char* GetItem() const;
	const char* GetLabel() const;

private:
	BStringField* fItemField;
	BStringField* fLabelField;
};

#endif // _CORVAX_EDITOR_ROW_H
