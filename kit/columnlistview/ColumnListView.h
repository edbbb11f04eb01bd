#ifndef _COLUMN_LIST_VIEW_H
#define _COLUMN_LIST_VIEW_H

// A list of rows shown in columns: a title header, the rows, a vertical and (optionally)
// a horizontal scroll bar, inside a border. Rows may have child rows, shown below them
// while they are expanded.
//
// The list owns its rows and columns and destroys them with itself; RemoveRow only takes a
// row out, and the row then belongs to whoever removed it. Rows are addressed by their
// index among their siblings in the list's current order.
//
// Editing in place: a click with the primary button on a cell of a column with
// B_ALLOW_COLUMN_EDIT (whose field is editable) makes the row the current and only
// selected row and opens a one-line text view over the cell, holding its text, with the
// keyboard focus; an editor open elsewhere is committed first. In the editor Enter
// commits (with B_EDIT_ENDS_ON_ENTER; otherwise it moves one row down), Tab and Shift-Tab
// commit and move to the next or previous editable cell in reading order, Down and Up to
// the next or previous row in the same column, going on in the next or previous column;
// past either end the edit ends. Tab with the left Option key types a tab. No key drops
// an edit: closing the editor always commits its text into the field.
//
// Keyboard: while the rows have the focus (Tab reaches them as it reaches other views; a
// click on a row gives it to them), Up, Down, Page Up, Page Down, Home and End move the
// current row over the rows shown, selecting it and scrolling to it, and Enter or F2 opens
// an editor on a cell of the current row, Shift+Enter on another (SetEditKeyColumns).
// Command+Enter in an editor commits it as Enter does and then asks EditDone where the
// user goes on.
//
// Hidden rows: a hidden row stays in the list, counted, addressed and sorted as every
// other (CountRows, RowAt, IndexOf), but is not drawn, cannot be clicked, and the keys and
// the editor pass over it. A filter hides rows; it never takes them out.
//
// Sorting: a click on a column title (while no edit is open) sorts by it, comparing as the
// column does; with Control it is added as a further key; a click on a key reverses it
// and, without Control, drops the other keys. Rows added while sorted take their place in
// the order. The sorting is done by a thread of the list's own, which holds the window's
// lock while it reorders the rows.
//
// Everything here is called on the window's thread or with the window locked. Adding a
// row at the end, taking the first one, finding a row's index and drawing a screenful
// cost the same however many rows the list holds.

#include <Column.h>
#include <Field.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Invoker.h>
#include <Row.h>
#include <View.h>

#include <vector>

class BMessage;
class BScrollBar;

namespace BPrivate {
class CellEditor;
class OutlineView;
class RowList;
class RowSorter;
class ShownRows;
class SortOrder;
class TitleView;
} // namespace BPrivate

#ifndef _LIST_VIEW_TYPE_DEFINED
#define _LIST_VIEW_TYPE_DEFINED
enum list_view_type { B_SINGLE_SELECTION_LIST = 0, B_MULTIPLE_SELECTION_LIST = 1 };
#endif

// The list's colour slots.
enum ColumnListViewColor {
	B_COLOR_BACKGROUND = 0, // behind the rows, and below the last one
	B_COLOR_TEXT = 1,
	B_COLOR_ROW_DIVIDER = 2,
	B_COLOR_SELECTION = 3,
	B_COLOR_SELECTION_TEXT = 4,
	B_COLOR_NON_FOCUS_SELECTION = 5,
	B_COLOR_EDIT_BACKGROUND = 6,
	B_COLOR_EDIT_TEXT = 7,
	B_COLOR_HEADER_BACKGROUND = 8,
	B_COLOR_HEADER_TEXT = 9,
	B_COLOR_SEPARATOR_LINE = 10,
	B_COLOR_SEPARATOR_BORDER = 11,
	B_COLOR_MARK = 12, // beside the first cell of a marked row
	B_COLOR_TOTAL = 13
};

enum ColumnListViewFont { B_FONT_ROW = 0, B_FONT_HEADER = 1, B_FONT_TOTAL = 2 };

// How latches look: a triangle that points right or down, or a box with a plus or minus.
enum latch_style { B_TRIANGLE_LATCH = 0, B_BOX_LATCH = 1 };

class BColumnListView : public BView, public BInvoker {
public:
	BColumnListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
					border_style border = B_NO_BORDER, bool showHorizontalScrollbar = true);
	virtual ~BColumnListView();

	// Hooks.
	virtual void SelectionChanged();
	virtual void ItemInvoked(); // a double click on a cell that is not edited in place
	virtual void ExpandOrCollapse(BRow* row, bool expand);
	// An edit in place has been committed: the row's field of the column holds the edited
	// text now. With the window locked; the editor is closed or moving on.
	virtual void EditCommitted(BRow* row, BColumn* column);
	// The edit just committed changed its field's text, which the field holds now;
	// `previousText` is what it held before. After EditCommitted, on the window's thread,
	// the editor closed.
	virtual void CellEdited(BRow* row, BColumn* column, const char* previousText);
	// Command+Enter in an editor: the edit was committed (and CellEdited called, if the text
	// changed); a list that knows where its user goes on from there opens that cell. By
	// default nothing more happens, as after Enter.
	virtual void EditDone(BRow* row, BColumn* column);

	// Rows. `index` is the position among the parent's children (the top-level rows
	// without a parent); a row added while the list is sorted takes its sorted place.
	void AddRow(BRow* row, BRow* parent = NULL);
	void AddRow(BRow* row, int32 index, BRow* parent = NULL);
	// Adds many top-level rows after the last, as AddRow adds each (a sorted list gives
	// each its sorted place), with the list's room made and the view told once. Rows that
	// AddRow would refuse (NULL, or in a list already) are left alone.
	void AddRows(BRow* const* rows, int32 count);
	// Takes the row (and its children) out without destroying it; the list then has no
	// current row, column or field.
	void RemoveRow(BRow* row);
	// Takes many top-level rows out at once, as RemoveRow takes each, in one pass over the
	// list however many there are and wherever they lie. Rows that are not top-level rows of
	// this list are left alone.
	void RemoveRows(BRow* const* rows, int32 count);
	void UpdateRow(BRow* row); // draws it again
	void Clear();              // removes and destroys every row
	BRow* RowAt(int32 index, BRow* parent = NULL);
	const BRow* RowAt(int32 index, BRow* parent = NULL) const;
	BRow* RowAt(BPoint point); // in this view's coordinates
	int32 CountRows(BRow* parent = NULL) const;
	int32 IndexOf(BRow* row); // among its siblings; -1 when not in this list
	// Whether the row has a parent, and whether it is shown (every ancestor expanded).
	bool FindParent(BRow* row, BRow** parent, bool* isVisible) const;
	// In this view's coordinates; false for a row that is not shown.
	bool GetRowRect(const BRow* row, BRect* outRect) const;
	bool GetCellRect(const BRow* row, const BColumn* column, BRect* outRect) const;
	void ScrollTo(const BRow* row);
	virtual void ScrollTo(BPoint point); // scrolls the rows
	using BView::ScrollTo;

	// Hides the row and its children, or shows them again. Hiding commits an edit open in
	// them; a hidden row is no longer the current row, nor selected.
	void SetRowHidden(BRow* row, bool hidden);
	int32 CountHiddenRows() const; // at any level

	// The row whose cell was last clicked or is being edited, with that column and
	// field; none after a removal until the user clicks a row.
	BRow* CurrentRow() const;
	BColumn* CurrentColumn() const;
	BField* CurrentField() const;
	// Makes a row that is shown the current and only selected row and scrolls to it, as
	// the keys do; an edit open on another row is committed first. NULL leaves no current
	// row.
	void SetCurrentRow(BRow* row);

	// Selection.
	void SetSelectionMode(list_view_type type);
	list_view_type SelectionMode() const;
	void AddToSelection(BRow* row);
	void Deselect(BRow* row);
	void DeselectAll();
	// The first selected row after `lastSelected` in the order shown (from the top
	// without one), or NULL.
	BRow* CurrentSelection(BRow* lastSelected = NULL) const;
	// Sent to the target whenever the selection changes; the list takes the message.
	void SetSelectionMessage(BMessage* message);
	BMessage* SelectionMessage() const;

	// Columns. The list takes the column; it shows the rows' fields of that index.
	void AddColumn(BColumn* column, int32 logicalFieldIndex);
	void MoveColumn(BColumn* column, int32 index);
	void RemoveColumn(BColumn* column); // the column then belongs to the caller
	int32 CountColumns() const;
	BColumn* ColumnAt(int32 index) const;  // in the order shown
	BColumn* ColumnAt(BPoint point) const; // in this view's coordinates
	void SetColumnVisible(BColumn* column, bool visible);

	// Sorting.
	void SetSortingEnabled(bool enabled);
	bool SortingEnabled() const;
	// Makes the column the only sort key, or (with `add`) a further one.
	void SetSortColumn(BColumn* column, bool add, bool ascending);
	void ClearSortColumns();
	int32 CountSortColumns() const;
	// How many times the rows have been put in order since the list was made: a caller that
	// reads the rows by index over several holds of the lock sees whether they moved.
	uint32 CountSorts() const;
	BColumn* SortColumnAt(int32 index, bool* ascending = NULL) const;

	// Editing in place.
	bool GetEditMode() const; // whether an editor is open
	void EndEditing();        // commits and closes the editor, if one is open
	// Opens an editor on the cell, as a click on it would; false if it cannot be edited.
	bool StartEditing(BRow* row, BColumn* column);
	// The columns whose cell of the current row Enter (and F2) and Shift+Enter edit when
	// the rows have the focus; NULL, the default, for the first editable column.
	void SetEditKeyColumns(BColumn* enterColumn, BColumn* shiftEnterColumn);

	// Look.
	void SetColor(ColumnListViewColor which, rgb_color color);
	rgb_color Color(ColumnListViewColor which) const;
	void SetFont(ColumnListViewFont which, const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(ColumnListViewFont which, BFont* font) const;
	using BView::GetFont;
	using BView::SetFont;
	void SetLatchWidth(float width);
	float LatchWidth() const;
	void SetLatchStyle(int32 style);
	int32 LatchStyle() const;
	border_style BorderStyle() const;

	// BView.
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MessageReceived(BMessage* message);
	virtual void MakeFocus(bool focus = true);

private:
	friend class BColumn;
	friend class BRow;
	friend class BPrivate::CellEditor;
	friend class BPrivate::OutlineView;
	friend class BPrivate::RowSorter;
	friend class BPrivate::SortOrder;
	friend class BPrivate::TitleView;

	struct SortKey {
		BColumn* column;
		bool ascending;
	};

	enum EditMove {
		kEditNextInRow,
		kEditPreviousInRow,
		kEditDown,
		kEditUp,
		kEditOneDown,
		kEditDone
	};

	BColumnListView(const BColumnListView&);
	BColumnListView& operator=(const BColumnListView&);

	// Rows.
	BPrivate::ShownRows* _Shown() const; // the rows shown, top to bottom
	// Whether the rows shown can be asked about without making them again.
	bool _ShownCurrent() const;
	int32 _Depth(const BRow* row) const;
	void _Adopt(BRow* row);                     // row and children become this list's
	void _Disown(BRow* row);                    // row and children leave it
	int32 _CountParents(const BRow* row) const; // rows with children in row's tree
	bool _IsInTree(const BRow* row, const BRow* top) const;
	void _DeselectTree(const BRow* top);
	void _ShownChanged();
	void _InvalidateRows();
	void _InvalidateFrom(float top);
	void _SortChildren(BRow* row);

	// Columns and geometry.
	float _ColumnLeft(const BColumn* column) const; // in the rows' coordinates
	float _ColumnsWidth() const;
	BColumn* _ColumnAtX(float x) const;
	BRect _CellRect(int32 shownIndex, const BColumn* column) const;
	float _LatchSpace() const;
	void _ColumnsChanged();
	void _ColumnFlagsChanged(BColumn* column);
	void _FieldGoing(BRow* row, BField* field);
	void _FieldInstalled(BRow* row, int32 logicalFieldIndex);
	void _Layout();
	void _FixScrollBars(); // soon: once the window has handled what it is doing
	void _FixScrollBarsNow();
	void _ScrollToCell(int32 shownIndex, const BColumn* column);

	// Selection.
	void _ClickSelect(BRow* row, uint32 modifiers);
	void _SetSelected(BRow* row, bool selected);
	void _SelectOnly(BRow* row);
	void _SelectionChanged();

	// Sorting.
	void _TitleClicked(BColumn* column, bool control);
	void _RequestSort();
	void _SortNow();

	// Editing.
	void _RowsMouseDown(BPoint where, uint32 buttons, uint32 modifiers, int32 clicks);
	bool _CanEdit(BRow* row, BColumn* column) const;
	bool _OpenEditor(BRow* row, BColumn* column);
	void _PlaceEditor();
	void _CommitEdit();
	void _EditorKey(EditMove move);
	bool _NextCell(EditMove move, BRow** row, BColumn** column);
	void _EditorLostFocus(int32 session);

	// Keyboard.
	bool _RowsKeyDown(char byte, int32 key, uint32 modifiers);
	void _RowsFocused(bool byKey);
	void _SetCurrent(BRow* row);
	BColumn* _EditKeyColumn(BRow* row, bool shift) const;

	BPrivate::TitleView* fTitleView;
	BPrivate::OutlineView* fOutlineView;
	BScrollBar* fVerticalScrollBar;
	BScrollBar* fHorizontalScrollBar;
	BPrivate::CellEditor* fEditor;
	border_style fBorderStyle;

	std::vector<BColumn*> fColumns;        // in the order shown
	BPrivate::RowList* fRows;              // the top-level rows
	mutable BPrivate::RowList* fShownRows; // with nested rows: every row shown
	BPrivate::ShownRows* fShown;           // what the rows shown are made of
	mutable bool fShownRowsStale;
	int32 fParentCount; // rows with children
	int32 fHiddenCount; // rows hidden, at any level
	bool fRowsInvalid;  // all of the rows wait to be drawn
	bool fScrollBarsStale;

	std::vector<SortKey> fSortKeys;
	BPrivate::SortOrder* fSortOrder;
	BPrivate::RowSorter* fSorter;
	bool fSortingEnabled;
	uint32 fSortCount;

	std::vector<BRow*> fSelection;
	BRow* fSelectionAnchor;
	list_view_type fSelectionMode;
	BMessage* fSelectionMessage;

	BRow* fCurrentRow;
	BColumn* fCurrentColumn;
	BField* fCurrentField;

	BRow* fEditRow;
	BColumn* fEditColumn;
	int32 fEditSession;
	BColumn* fEnterColumn;
	BColumn* fShiftEnterColumn;

	rgb_color fColors[B_COLOR_TOTAL];
	BFont fFonts[B_FONT_TOTAL];
	float fLatchWidth;
	int32 fLatchStyle;
};

#endif // _COLUMN_LIST_VIEW_H
