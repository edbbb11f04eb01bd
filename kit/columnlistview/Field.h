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

protected:
	// One bit a subclass may keep beside the editable flag, so that a small field can
	// use the room after it for its own members.
	bool _SubclassFlag() const { return (fFlags & kSubclassFlag) != 0; }
	void _SetSubclassFlag(bool set)
	{
		fFlags = (uint8)(set ? (fFlags | kSubclassFlag) : (fFlags & ~kSubclassFlag));
	}

private:
	enum { kEditable = 0x01, kSubclassFlag = 0x02 };

	BField(const BField&);
	BField& operator=(const BField&);

	uint8 fFlags;
};

#endif // _FIELD_H
