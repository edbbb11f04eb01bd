#ifndef _FIELD_H
#define _FIELD_H

// One value of a row, shown by the column that displays the row's field of that logical
// index. A field is owned by its row. Whether a field can be edited in place is its own
// flag; a list sets it from the column when the row is added.

#include <SupportDefs.h>

class BField {
public:
	BField();
	virtual ~BField();

	void SetEditable(bool editable);
	bool IsEditable() const;

private:
	BField(const BField&);
	BField& operator=(const BField&);

	bool fEditable;
};

#endif // _FIELD_H
