#ifndef _COLUMN_TYPES_H
#define _COLUMN_TYPES_H

// The kinds of fields and columns the column list view comes with.

#include <ColumnListView.h>
#include <StringColumn.h>
#include <StringField.h>

#endif // _COLUMN_TYPES_H
