/*
 * Ties a title view, a scrolling rows view, scroll bars and one shared cell editor into a list
 * that owns its rows and columns. Mouse, key and focus input arrives at the _Rows, _Editor and
 * _Title methods, which change the selection, the current cell, the edit or the sort keys. A
 * change of rows updates fParentCount and fHiddenCount, then marks the shown rows stale,
 * invalidates and asks for the scroll bars; _Shown makes the order on the screen again when it is
 * next needed. An open edit is committed before its row, column or field goes away.
 */
#include <ColumnListView.h>

#include <Message.h>
#include <Messenger.h>
#include <ScrollBar.h>
#include <String.h>
#include <Window.h>

#include "CellEditor.h"
#include "CellMetrics.h"
#include "OutlineView.h"
#include "RowList.h"
#include "RowSorter.h"
#include "ShownRows.h"
#include "SortOrder.h"
#include "TitleView.h"

#include <algorithm>
#include <cmath>
#include <functional>

using BPrivate::CellEditor;
using BPrivate::OutlineView;
using BPrivate::RowList;
using BPrivate::RowSorter;
using BPrivate::ShownRows;
using BPrivate::SortOrder;
using BPrivate::TitleView;

namespace {

const float kDefaultLatchWidth = 16;

// Must agree with Draw, which strokes one ring of pixels for a plain border and two for a fancy
// one.
float
BorderWidth(border_style border)
{
	switch (border) {
	case B_PLAIN_BORDER:
		return 1;
	case B_FANCY_BORDER:
		return 2;
	default:
		return 0;
	}
}

float
FontHeight(const BFont& font)
{
	font_height height;
	font.GetHeight(&height);
	// Rounded up so that fractional metrics, say 11.6 + 3.1 + 0.4 = 15.1, give 16 whole pixels.
	return std::ceil(height.ascent + height.descent + height.leading);
}

// Every row of a level and, below each, its children, whether shown or not.
void
ForEachRow(const RowList* rows, const std::function<void(BRow*)>& function)
{
	// A row without children may have no list at all, so NULL counts as an empty level. Callers
	// that need deeper levels call ForEachRow again from inside their function.
	if (rows == NULL)
		return;
	rows->ForEach([&function](BRow* row) { function(row); });
}

} // namespace

// #pragma mark - construction

BColumnListView::BColumnListView(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
								 border_style border, bool showHorizontalScrollbar)
	: BView(frame, name, resizingMode, flags | B_FRAME_EVENTS), fTitleView(NULL),
	  fOutlineView(NULL), fVerticalScrollBar(NULL), fHorizontalScrollBar(NULL), fEditor(NULL),
	  fBorderStyle(border), fRows(new RowList(RowList::kSiblings)),
	  fShownRows(new RowList(RowList::kShown)), fShown(new ShownRows), fShownRowsStale(true),
	  fParentCount(0), fHiddenCount(0), fRowsInvalid(false), fScrollBarsStale(false),
	  fSortOrder(new SortOrder(this)), fSorter(new RowSorter(this)), fSortingEnabled(true),
	  fSortCount(0), fSelectionAnchor(NULL), fSelectionMode(B_MULTIPLE_SELECTION_LIST),
	  fSelectionMessage(NULL), fCurrentRow(NULL), fCurrentColumn(NULL), fCurrentField(NULL),
	  fEditRow(NULL), fEditColumn(NULL), fEditSession(0), fEnterColumn(NULL),
	  fShiftEnterColumn(NULL), fLatchWidth(kDefaultLatchWidth), fLatchStyle(B_TRIANGLE_LATCH)
{
	fColors[B_COLOR_BACKGROUND] = make_color(236, 236, 236);
	fColors[B_COLOR_TEXT] = make_color(0, 0, 0);
	fColors[B_COLOR_ROW_DIVIDER] = make_color(221, 221, 221);
	fColors[B_COLOR_SELECTION] = make_color(178, 198, 234);
	fColors[B_COLOR_SELECTION_TEXT] = make_color(0, 0, 0);
	fColors[B_COLOR_NON_FOCUS_SELECTION] = make_color(200, 206, 216);
	fColors[B_COLOR_EDIT_BACKGROUND] = make_color(255, 255, 255);
	fColors[B_COLOR_EDIT_TEXT] = make_color(0, 0, 0);
	fColors[B_COLOR_HEADER_BACKGROUND] = ui_color(B_PANEL_BACKGROUND_COLOR);
	fColors[B_COLOR_HEADER_TEXT] = make_color(0, 0, 0);
	fColors[B_COLOR_SEPARATOR_LINE] = make_color(160, 160, 160);
	fColors[B_COLOR_SEPARATOR_BORDER] = make_color(120, 120, 120);
	fColors[B_COLOR_MARK] = make_color(216, 64, 40);
	fFonts[B_FONT_ROW] = *be_plain_font;
	fFonts[B_FONT_HEADER] = *be_plain_font;

	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));

	// The titles and rows, with the vertical scroll bar beside them and the horizontal
	// one below the rows; the corner between the bars shows this view's colour.
	BRect inner = Bounds().InsetByCopy(BorderWidth(border), BorderWidth(border));
	float titleHeight = FontHeight(fFonts[B_FONT_HEADER]) + 5;
	// A BRect includes both edges, hence the extra 1: with inner.right at 299 and a bar width of
	// 14, the rows end at 284 and the bar covers 285 to 299.
	float barsRight = inner.right - B_V_SCROLL_BAR_WIDTH - 1;
	float rowsBottom =
		showHorizontalScrollbar ? inner.bottom - B_H_SCROLL_BAR_HEIGHT - 1 : inner.bottom;

	fTitleView =
		new TitleView(this, BRect(inner.left, inner.top, barsRight, inner.top + titleHeight));
	fTitleView->SetViewColor(fColors[B_COLOR_HEADER_BACKGROUND]);
	AddChild(fTitleView);

	fOutlineView = new OutlineView(
		this, BRect(inner.left, inner.top + titleHeight + 1, barsRight, rowsBottom));
	fOutlineView->SetViewColor(fColors[B_COLOR_BACKGROUND]);
	AddChild(fOutlineView);

	fVerticalScrollBar = new BScrollBar(BRect(barsRight + 1, inner.top, inner.right, rowsBottom),
										"verticalSB", fOutlineView, 0, 0, B_VERTICAL);
	AddChild(fVerticalScrollBar);
	if (showHorizontalScrollbar) {
		fHorizontalScrollBar =
			new BScrollBar(BRect(inner.left, rowsBottom + 1, barsRight, inner.bottom),
						   "horizontalSB", fOutlineView, 0, 0, B_HORIZONTAL);
		AddChild(fHorizontalScrollBar);
	}

	// The editor is a child of the rows view, so it scrolls with the cells and its frame uses the
	// same coordinates as _CellRect.
	fEditor = new CellEditor(this);
	fEditor->Hide();
	fOutlineView->AddChild(fEditor);
	_FixScrollBars();
}

BColumnListView::~BColumnListView()
{
	// The sorter goes first, since a late sort would use the rows and keys taken apart below.
	fSorter->Stop();
	delete fSorter;

	std::vector<BRow*> rows;
	fRows->TakeAll(&rows);
	for (BRow* row : rows) {
		// Cut off first, so that a row being deleted no longer finds its way back to this
		// half-destroyed list.
		row->_SetList(NULL);
		delete row;
	}
	// Columns still in the list belong to it; one taken out with RemoveColumn is left to the
	// caller. The child views are deleted by BView's own destructor.
	for (BColumn* column : fColumns)
		delete column;
	delete fRows;
	delete fShownRows;
	delete fShown;
	delete fSortOrder;
	delete fSelectionMessage;
}

// #pragma mark - hooks

void
BColumnListView::SelectionChanged()
{
}

void
BColumnListView::ItemInvoked()
{
	Invoke();
}

void
BColumnListView::EditCommitted(BRow*, BColumn*)
{
}

void
BColumnListView::CellEdited(BRow*, BColumn*, const char*)
{
}

void
BColumnListView::EditDone(BRow*, BColumn*)
{
}

void
BColumnListView::ExpandOrCollapse(BRow* row, bool expand)
{
	if (row == NULL || row->_List() != this || row->IsExpanded() == expand)
		return;
	// A collapse takes away the rows below but not the row itself, so an edit on the row stays
	// open, while one below it is committed while its cell still exists.
	if (!expand && fEditRow != NULL && _IsInTree(fEditRow, row) && fEditRow != row)
		_CommitEdit();
	// The position is read before the change. It stays -1 for a row that is not shown, and then
	// nothing on the screen moves and no repaint is needed.
	float top = -1;
	int32 shownIndex = _Shown()->IndexOf(row);
	if (shownIndex >= 0)
		top = _Shown()->TopOf(shownIndex);
	row->_SetExpanded(expand);
	// The expanded state is kept for a row without a latch too, but it does not change which rows
	// are shown.
	if (row->HasLatch()) {
		_ShownChanged();
		if (top >= 0) {
			_InvalidateFrom(top);
			_FixScrollBars();
		}
	}
}

// #pragma mark - rows

void
BColumnListView::AddRow(BRow* row, BRow* parent)
{
	AddRow(row, -1, parent);
}

void
BColumnListView::AddRow(BRow* row, int32 index, BRow* parent)
{
	// Only a free row is taken: one that is in a list or under another row would end up with two
	// owners.
	if (row == NULL || row->_List() != NULL || row->_Parent() != NULL)
		return;
	if (parent != NULL && parent->_List() != this)
		return;

	RowList* siblings = fRows;
	if (parent != NULL) {
		siblings = parent->_MakeChildren();
	}
	// A negative index means the end. The index counts among the siblings and has no effect while
	// sort keys are set, because AddSorted finds the place.
	if (index < 0)
		index = siblings->CountRows();
	// Asked before the row goes in: only a first child turns its parent into a new one for
	// fParentCount, and a second child must not count it again.
	bool hadChildren = parent != NULL && parent->HasLatch();

	_Adopt(row);
	row->_SetParent(parent);
	// The row may arrive with its own tree. If it has two children and one of those has a child,
	// _CountParents returns 2.
	fParentCount += _CountParents(row);
	if (parent != NULL && !hadChildren)
		fParentCount++;

	bool sorted = !fSortKeys.empty();
	if (sorted)
		siblings->AddSorted(row, *fSortOrder);
	else
		siblings->AddRow(row, index);

	_ShownChanged();
	// Only in a flat, unsorted list with nothing hidden is the index also the place on the screen,
	// so that the rows above can stay untouched. A row under a parent does not get here, as
	// fParentCount is then at least 1.
	if (fParentCount == 0 && fHiddenCount == 0 && !sorted)
		_InvalidateFrom(fRows->TopOf(index));
	else
		_InvalidateRows();
	_FixScrollBars();
}

// The steps of AddRow for each row, and what follows a change of the rows once for all.
void
BColumnListView::AddRows(BRow* const* rows, int32 count)
{
	if (rows == NULL || count <= 0)
		return;
	int32 first = fRows->CountRows();
	bool sorted = !fSortKeys.empty();
	if (!sorted)
		fRows->Reserve(first + count);
	int32 added = 0;
	for (int32 i = 0; i < count; i++) {
		BRow* row = rows[i];
		// A row listed twice fails this test the second time, since _Adopt has given it a list by
		// then. Skipped entries leave no gap: with 10 rows present, A, NULL, B go to indexes 10
		// and 11.
		if (row == NULL || row->_List() != NULL || row->_Parent() != NULL)
			continue;
		_Adopt(row);
		fParentCount += _CountParents(row);
		if (sorted)
			fRows->AddSorted(row, *fSortOrder);
		else
			fRows->AddRow(row, first + added);
		added++;
	}
	if (added == 0)
		return;
	_ShownChanged();
	if (fParentCount == 0 && fHiddenCount == 0 && !sorted)
		_InvalidateFrom(fRows->TopOf(first));
	else
		_InvalidateRows();
	_FixScrollBars();
}

// Takes the row out with its whole tree and does not delete it; from then on it belongs to the
// caller, children included.
void
BColumnListView::RemoveRow(BRow* row)
{
	if (row == NULL || row->_List() != this)
		return;
	// What the user typed stays: an edit open anywhere is committed first.
	if (fEditRow != NULL)
		_CommitEdit();

	// Taking many rows out one by one, as emptying does, makes the rows shown once.
	float top = -2;
	// What to repaint later: 0 or more means from there down, -1 nothing, as the row was not
	// shown, and -2 everything, as the shown order is stale and is not made just to find the
	// place.
	if (_ShownCurrent()) {
		ShownRows* shown = _Shown();
		int32 shownIndex = shown->IndexOf(row);
		top = shownIndex >= 0 ? shown->TopOf(shownIndex) : -1;
	}

	// Done while the row is still in the list, so that a SelectionChanged hook already sees the
	// selection without it.
	_DeselectTree(row);

	BRow* parent = row->_Parent();
	// Counted while the tree is still in place. The parent is looked at only after the removal,
	// when losing its last child can cost it its latch.
	fParentCount -= _CountParents(row);
	if (parent != NULL) {
		parent->_Children()->RemoveRow(row);
		if (!parent->HasLatch())
			fParentCount--;
	} else {
		fRows->RemoveRow(row);
	}
	row->_SetParent(NULL);
	_Disown(row);

	// Cleared whichever row went, which also covers a current row deep in the removed tree.
	fCurrentRow = NULL;
	fCurrentColumn = NULL;
	fCurrentField = NULL;

	_ShownChanged();
	if (top >= 0)
		_InvalidateFrom(top);
	else if (top == -2)
		_InvalidateRows();
	_FixScrollBars();
}

// The same steps as RemoveRow's, each done once for all the rows: the selection is looked
// through once, and the list closes up behind the rows in one pass.
void
BColumnListView::RemoveRows(BRow* const* rows, int32 count)
{
	if (rows == NULL || count <= 0)
		return;
	std::vector<BRow*> going;
	going.reserve((size_t)count);
	for (int32 i = 0; i < count; i++) {
		// Only top-level rows are taken; NULL, rows of other lists and child rows are passed over.
		if (rows[i] != NULL && rows[i]->_List() == this && rows[i]->_Parent() == NULL)
			going.push_back(rows[i]);
	}
	if (going.empty())
		return;
	if (fEditRow != NULL)
		_CommitEdit();
	// Ordered by address for the binary search below, and without repeats, because a row listed
	// twice would be subtracted from fParentCount twice.
	std::sort(going.begin(), going.end());
	going.erase(std::unique(going.begin(), going.end()), going.end());

	// A row of a tree taken out is the tree's top-level row.
	auto goes = [&going](const BRow* row) {
		while (row != NULL && row->_Parent() != NULL)
			row = row->_Parent();
		return std::binary_search(going.begin(), going.end(), row);
	};
	if (!fSelection.empty()) {
		// The rows that stay move to the front in their old order and the tail is cut off: A, B,
		// C, D without B and C becomes A, D.
		size_t kept = 0;
		for (BRow* selected : fSelection) {
			if (goes(selected))
				selected->_MarkSelected(false);
			else
				fSelection[kept++] = selected;
		}
		bool changed = kept != fSelection.size();
		fSelection.resize(kept);
		if (changed)
			_SelectionChanged();
	}
	if (fSelectionAnchor != NULL && goes(fSelectionAnchor))
		fSelectionAnchor = NULL;

	for (BRow* row : going)
		fParentCount -= _CountParents(row);
	fRows->RemoveRows(going.data(), (int32)going.size());
	for (BRow* row : going)
		_Disown(row);

	fCurrentRow = NULL;
	fCurrentColumn = NULL;
	fCurrentField = NULL;

	_ShownChanged();
	_InvalidateRows();
	_FixScrollBars();
}

void
BColumnListView::UpdateRow(BRow* row)
{
	if (row == NULL || row->_List() != this)
		return;
	// A loop that changes many rows does not make the rows shown again for each.
	if (!_ShownCurrent()) {
		_InvalidateRows();
		return;
	}
	ShownRows* shown = _Shown();
	int32 index = shown->IndexOf(row);
	// A hidden row, or one under a collapsed parent, has nothing to repaint.
	if (index < 0)
		return;
	float top = shown->TopOf(index);
	BRect bounds = fOutlineView->Bounds();
	// The bottom edge is inclusive: a row at 40 with height 20 covers 40 to 59.
	fOutlineView->Invalidate(BRect(bounds.left, top, bounds.right, top + row->Height() - 1));
}

void
BColumnListView::Clear()
{
	if (fEditRow != NULL)
		_CommitEdit();
	// Remembered here because the hook is called last, when the list is empty and its counts are
	// right. The marks on the rows themselves are reset by _Disown.
	bool hadSelection = !fSelection.empty();
	fSelection.clear();
	fSelectionAnchor = NULL;
	fCurrentRow = NULL;
	fCurrentColumn = NULL;
	fCurrentField = NULL;
	std::vector<BRow*> rows;
	fRows->TakeAll(&rows);
	for (BRow* row : rows) {
		// Each row is let go before it is deleted, so that it is destroyed as a free row. Unlike
		// RemoveRow, this leaves the caller nothing to delete.
		_Disown(row);
		delete row;
	}
	fParentCount = 0;
	fHiddenCount = 0;
	_ShownChanged();
	fOutlineView->Invalidate();
	_FixScrollBars();
	if (hadSelection)
		_SelectionChanged();
}

BRow*
BColumnListView::RowAt(int32 index, BRow* parent)
{
	if (parent == NULL)
		return fRows->RowAt(index);
	if (parent->_List() != this || parent->_Children() == NULL)
		return NULL;
	return parent->_Children()->RowAt(index);
}

const BRow*
BColumnListView::RowAt(int32 index, BRow* parent) const
{
	return ((BColumnListView*)this)->RowAt(index, parent);
}

BRow*
BColumnListView::RowAt(BPoint point)
{
	// The point is in this view's coordinates; the conversion to those of the rows view also takes
	// the scroll position into account.
	BPoint where = fOutlineView->ConvertFromParent(point);
	ShownRows* shown = _Shown();
	return shown->RowAt(shown->IndexAt(where.y));
}

int32
BColumnListView::CountRows(BRow* parent) const
{
	if (parent == NULL)
		return fRows->CountRows();
	if (parent->_List() != this || parent->_Children() == NULL)
		return 0;
	return parent->_Children()->CountRows();
}

int32
BColumnListView::IndexOf(BRow* row)
{
	if (row == NULL || row->_List() != this)
		return -1;
	// The index counts among the row's siblings, not among the rows shown.
	if (row->_Parent() != NULL)
		return row->_Parent()->_Children()->IndexOf(row);
	return fRows->IndexOf(row);
}

bool
BColumnListView::FindParent(BRow* row, BRow** parent, bool* isVisible) const
{
	if (row == NULL || row->_List() != this) {
		if (parent != NULL)
			*parent = NULL;
		if (isVisible != NULL)
			*isVisible = false;
		return false;
	}
	if (parent != NULL)
		*parent = row->_Parent();
	if (isVisible != NULL) {
		// Visible means here that each ancestor is expanded, so a top-level row counts as visible;
		// scrolling and the hidden flag play no part.
		bool visible = true;
		for (const BRow* ancestor = row->_Parent(); ancestor != NULL;
			 ancestor = ancestor->_Parent())
			visible = visible && ancestor->IsExpanded();
		*isVisible = visible;
	}
	return row->_Parent() != NULL;
}

bool
BColumnListView::GetRowRect(const BRow* row, BRect* outRect) const
{
	if (row == NULL || row->_List() != this)
		return false;
	ShownRows* shown = _Shown();
	int32 index = shown->IndexOf(row);
	if (index < 0)
		return false;
	float top = shown->TopOf(index);
	// At least as wide as the columns, which may reach beyond the view. _ColumnsWidth counts
	// pixels, so the last coordinate is one less.
	BRect rect(0, top, std::max(fOutlineView->Bounds().right, _ColumnsWidth() - 1),
			   top + row->Height() - 1);
	*outRect = fOutlineView->ConvertToParent(rect);
	return true;
}

bool
BColumnListView::GetCellRect(const BRow* row, const BColumn* column, BRect* outRect) const
{
	if (row == NULL || row->_List() != this || column == NULL || column->fList != this ||
		!column->IsVisible())
		return false;
	int32 index = _Shown()->IndexOf(row);
	if (index < 0)
		return false;
	*outRect = fOutlineView->ConvertToParent(_CellRect(index, column));
	return true;
}

void
BColumnListView::ScrollTo(const BRow* row)
{
	if (row == NULL || row->_List() != this)
		return;
	int32 index = _Shown()->IndexOf(row);
	if (index >= 0)
		_ScrollToCell(index, NULL);
}

void
BColumnListView::ScrollTo(BPoint point)
{
	if (fScrollBarsStale)
		_FixScrollBarsNow();
	fOutlineView->ScrollTo(point);
}

BRow*
BColumnListView::CurrentRow() const
{
	return fCurrentRow;
}

BColumn*
BColumnListView::CurrentColumn() const
{
	return fCurrentColumn;
}

BField*
BColumnListView::CurrentField() const
{
	return fCurrentField;
}

void
BColumnListView::SetCurrentRow(BRow* row)
{
	// NULL clears the current cell but leaves the selection as it is.
	if (row == NULL) {
		if (fEditRow != NULL)
			_CommitEdit();
		fCurrentRow = NULL;
		fCurrentColumn = NULL;
		fCurrentField = NULL;
		return;
	}
	if (row->_List() != this || _Shown()->IndexOf(row) < 0)
		return;
	// An edit on this same row stays open.
	if (fEditRow != NULL && fEditRow != row)
		_CommitEdit();
	_SetCurrent(row);
}

void
BColumnListView::SetRowHidden(BRow* row, bool hidden)
{
	if (row == NULL || row->_List() != this || row->IsHidden() == hidden)
		return;
	// What hangs on the rows about to vanish is settled while they are still shown: the edit, the
	// current cell and the selection. Showing the row again brings none of it back.
	if (hidden) {
		if (fEditRow != NULL && _IsInTree(fEditRow, row))
			_CommitEdit();
		if (fCurrentRow != NULL && _IsInTree(fCurrentRow, row)) {
			fCurrentRow = NULL;
			fCurrentColumn = NULL;
			fCurrentField = NULL;
		}
		_DeselectTree(row);
	}
	row->_SetHidden(hidden);
	// A hidden row counts once, however many rows below it vanish with it. The early return for an
	// unchanged flag keeps this count right.
	fHiddenCount += hidden ? 1 : -1;
	_ShownChanged();
	_InvalidateRows();
	_FixScrollBars();
}

int32
BColumnListView::CountHiddenRows() const
{
	return fHiddenCount;
}

// The rows shown, top to bottom: the top-level rows themselves while no row has children
// and none is hidden; otherwise made again on the first look after a change.
ShownRows*
BColumnListView::_Shown() const
{
	// The flat case needs no order of its own and leaves the stale flag alone. That works because
	// each change of the two counts is followed by _ShownChanged.
	if (fParentCount == 0 && fHiddenCount == 0) {
		fShown->ShowAll(fRows);
		return fShown;
	}
	if (!fShownRowsStale)
		return fShown;
	// Without children there is one level, and leaving out the hidden rows is enough; fShownRows
	// is filled for trees only.
	if (fParentCount == 0) {
		fShown->ShowUnhidden(fRows);
	} else {
		fShownRows->Forget();
		// A std::function, because it calls itself for each level. Going depth first gives the
		// order on the screen: a row, then its tree, then its next sibling. A hidden row ends the
		// walk before itself, a collapsed one after itself.
		std::function<void(const RowList*)> add = [&](const RowList* rows) {
			ForEachRow(rows, [&](BRow* row) {
				if (row->IsHidden())
					return;
				fShownRows->AddRow(row, fShownRows->CountRows());
				if (row->IsExpanded() && row->_Children() != NULL)
					add(row->_Children());
			});
		};
		add(fRows);
		fShown->ShowAll(fShownRows);
	}
	fShownRowsStale = false;
	return fShown;
}

// Tells whether _Shown would answer without walking the rows, so that callers in a loop can avoid
// making the order again for each row.
bool
BColumnListView::_ShownCurrent() const
{
	return !fShownRowsStale || (fParentCount == 0 && fHiddenCount == 0);
}

int32
BColumnListView::_Depth(const BRow* row) const
{
	int32 depth = 0;
	for (const BRow* parent = row->_Parent(); parent != NULL; parent = parent->_Parent())
		depth++;
	return depth;
}

// The row and its children become this list's; each field takes its editable flag from
// the column that shows it.
void
BColumnListView::_Adopt(BRow* row)
{
	row->_SetList(this);
	row->_MarkSelected(false);
	// Reset without touching fHiddenCount: a row comes in unhidden, so the count covers just the
	// rows hidden through SetRowHidden.
	row->_SetHidden(false);
	for (BColumn* column : fColumns) {
		if (BField* field = row->GetField(column->fFieldIndex))
			field->SetEditable((column->fColumnFlags & B_ALLOW_COLUMN_EDIT) != 0);
	}
	ForEachRow(row->_Children(), [this](BRow* child) { _Adopt(child); });
}

void
BColumnListView::_Disown(BRow* row)
{
	row->_SetList(NULL);
	row->_MarkSelected(false);
	// Hidden rows anywhere in the tree leave the count with it; otherwise fHiddenCount would stay
	// above 0 and keep _Shown off its flat path.
	if (row->IsHidden()) {
		row->_SetHidden(false);
		fHiddenCount--;
	}
	ForEachRow(row->_Children(), [this](BRow* child) { _Disown(child); });
}

int32
BColumnListView::_CountParents(const BRow* row) const
{
	if (!row->HasLatch())
		return 0;
	int32 count = 1;
	ForEachRow(row->_Children(), [this, &count](BRow* child) { count += _CountParents(child); });
	return count;
}

// Takes the row and every row below it out of the selection and lets go of the anchor
// among them, telling of a changed selection once.
void
BColumnListView::_DeselectTree(const BRow* top)
{
	bool changed = false;
	// The index stands still after an erase, since the next row has slid into its place.
	for (size_t i = 0; i < fSelection.size();) {
		if (_IsInTree(fSelection[i], top)) {
			fSelection[i]->_MarkSelected(false);
			fSelection.erase(fSelection.begin() + (ptrdiff_t)i);
			changed = true;
		} else {
			i++;
		}
	}
	if (fSelectionAnchor != NULL && _IsInTree(fSelectionAnchor, top))
		fSelectionAnchor = NULL;
	if (changed)
		_SelectionChanged();
}

// A row counts as part of its own tree, so a caller that means only the rows below, as
// ExpandOrCollapse does, also tests for the top row itself.
bool
BColumnListView::_IsInTree(const BRow* row, const BRow* top) const
{
	for (; row != NULL; row = row->_Parent()) {
		if (row == top)
			return true;
	}
	return false;
}

void
BColumnListView::_ShownChanged()
{
	fShownRowsStale = true;
}

// The whole of the rows, once until they are drawn: a loop that hides or changes every
// row of a large list asks the window once.
void
BColumnListView::_InvalidateRows()
{
	if (fRowsInvalid)
		return;
	fRowsInvalid = true;
	fOutlineView->Invalidate();
}

void
BColumnListView::_InvalidateFrom(float top)
{
	BRect bounds = fOutlineView->Bounds();
	// Rows below the visible part need no repaint, and a top above it is cut to the visible edge.
	if (top > bounds.bottom)
		return;
	fOutlineView->Invalidate(
		BRect(bounds.left, std::max(top, bounds.top), bounds.right, bounds.bottom));
}

void
BColumnListView::_SortChildren(BRow* row)
{
	if (row->_Children() == NULL)
		return;
	// Each level is sorted on its own, so children stay under their parent.
	row->_Children()->Sort(*fSortOrder);
	ForEachRow(row->_Children(), [this](BRow* child) { _SortChildren(child); });
}

// #pragma mark - columns

void
BColumnListView::AddColumn(BColumn* column, int32 logicalFieldIndex)
{
	if (column == NULL || column->fList != NULL)
		return;
	column->fList = this;
	column->fFieldIndex = logicalFieldIndex;
	fColumns.push_back(column);
	// Rows added before the column still have to learn whether their fields are editable; rows
	// added later get it from _Adopt.
	_ColumnFlagsChanged(column);
	_ColumnsChanged();
}

void
BColumnListView::MoveColumn(BColumn* column, int32 index)
{
	auto found = std::find(fColumns.begin(), fColumns.end(), column);
	if (found == fColumns.end())
		return;
	fColumns.erase(found);
	// The index counts with the column already taken out: of four columns three remain, so 9
	// becomes 3, the end.
	index = std::max(0, std::min(index, (int32)fColumns.size()));
	fColumns.insert(fColumns.begin() + index, column);
	_ColumnsChanged();
}

void
BColumnListView::RemoveColumn(BColumn* column)
{
	auto found = std::find(fColumns.begin(), fColumns.end(), column);
	if (found == fColumns.end())
		return;
	// Committed first, since writing the text back goes through the column.
	if (fEditColumn == column)
		_CommitEdit();
	fColumns.erase(found);
	// The list forgets the column wherever it is kept: here, in the current cell and in the two
	// edit key columns. The rows keep their order and are not sorted again.
	fSortKeys.erase(std::remove_if(fSortKeys.begin(), fSortKeys.end(),
								   [column](const SortKey& key) { return key.column == column; }),
					fSortKeys.end());
	if (fCurrentColumn == column) {
		fCurrentColumn = NULL;
		fCurrentField = NULL;
	}
	if (fEnterColumn == column)
		fEnterColumn = NULL;
	if (fShiftEnterColumn == column)
		fShiftEnterColumn = NULL;
	column->fList = NULL;
	_ColumnsChanged();
}

int32
BColumnListView::CountColumns() const
{
	return (int32)fColumns.size();
}

BColumn*
BColumnListView::ColumnAt(int32 index) const
{
	if (index < 0 || (size_t)index >= fColumns.size())
		return NULL;
	return fColumns[(size_t)index];
}

BColumn*
BColumnListView::ColumnAt(BPoint point) const
{
	return _ColumnAtX(fOutlineView->ConvertFromParent(point).x);
}

void
BColumnListView::SetColumnVisible(BColumn* column, bool visible)
{
	if (column != NULL && column->fList == this)
		column->SetVisible(visible);
}

// Each visible column takes its width plus one pixel: widths 50 and 80 put a third column at 51 +
// 81 = 132. NULL matches no column, so the loop runs to the end and gives the width of them all.
float
BColumnListView::_ColumnLeft(const BColumn* column) const
{
	float x = 0;
	for (const BColumn* other : fColumns) {
		if (other == column)
			return x;
		if (other->IsVisible())
			x += other->Width() + 1;
	}
	return x;
}

float
BColumnListView::_ColumnsWidth() const
{
	return _ColumnLeft(NULL);
}

BColumn*
BColumnListView::_ColumnAtX(float x) const
{
	float left = 0;
	for (BColumn* column : fColumns) {
		if (!column->IsVisible())
			continue;
		// A column of width 50 at 0 covers 0 to 50, and the next starts at 51. Right of the last
		// column the result is NULL.
		if (x >= left && x <= left + column->Width())
			return column;
		left += column->Width() + 1;
	}
	return NULL;
}

// A cell in the rows' coordinates: the row's height without its divider line, the
// column's width without the space of the latches.
BRect
BColumnListView::_CellRect(int32 shownIndex, const BColumn* column) const
{
	ShownRows* shown = _Shown();
	BRow* row = shown->RowAt(shownIndex);
	float top = shown->TopOf(shownIndex);
	float left = _ColumnLeft(column);
	// The last pixel line of a row is its divider: a row at 40 with height 20 ends at 59, and its
	// cell at 58.
	BRect rect(left, top, left + column->Width(), top + row->Height() - 2);
	// Only the first visible column gives room to the latches, so the loop passes over invisible
	// ones and stops at the first other.
	bool first = true;
	for (const BColumn* other : fColumns) {
		if (!other->IsVisible())
			continue;
		first = other == column;
		break;
	}
	// At depth 2 with a latch width of 16 the cell begins 2 * 16 + 16 = 48 further right.
	if (first && _LatchSpace() > 0)
		rect.left += _Depth(row) * fLatchWidth + _LatchSpace();
	return rect;
}

float
BColumnListView::_LatchSpace() const
{
	// As soon as one row has children, rows without a latch are indented too, so that cells of one
	// depth line up; a flat list gives up no space.
	return fParentCount > 0 ? fLatchWidth : 0;
}

void
BColumnListView::_ColumnsChanged()
{
	fTitleView->Invalidate();
	fOutlineView->Invalidate();
	_FixScrollBars();
	// This can end an edit: _PlaceEditor commits when the edited column has become invisible.
	_PlaceEditor();
}

void
BColumnListView::_ColumnFlagsChanged(BColumn* column)
{
	bool editable = (column->fColumnFlags & B_ALLOW_COLUMN_EDIT) != 0;
	int32 index = column->fFieldIndex;
	// The flag is written into the fields of rows that are hidden or collapsed too, since _CanEdit
	// asks both the column and the field.
	std::function<void(BRow*)> apply = [&](BRow* row) {
		if (BField* field = row->GetField(index))
			field->SetEditable(editable);
		ForEachRow(row->_Children(), apply);
	};
	ForEachRow(fRows, apply);
	if (!editable && fEditColumn == column)
		_CommitEdit();
}

void
BColumnListView::_FieldGoing(BRow* row, BField* field)
{
	// fEditColumn is set whenever fEditRow is, so the first test also guards the second. The
	// commit writes into the old field while it is still there.
	if (fEditRow == row && row->GetField(fEditColumn->fFieldIndex) == field)
		_CommitEdit();
	if (fCurrentField == field)
		fCurrentField = NULL;
}

void
BColumnListView::_FieldInstalled(BRow* row, int32 logicalFieldIndex)
{
	BField* field = row->GetField(logicalFieldIndex);
	// If several columns show the same index, the last one in order decides the flag, as in
	// _Adopt.
	for (BColumn* column : fColumns) {
		if (field != NULL && column->fFieldIndex == logicalFieldIndex)
			field->SetEditable((column->fColumnFlags & B_ALLOW_COLUMN_EDIT) != 0);
	}
	UpdateRow(row);
}

// The scroll bars follow the rows and columns once the window has finished what it is
// doing, not after each row: a reader that adds ten thousand rows under the lock sets
// them once. Whatever scrolls first makes them right at once.
void
BColumnListView::_FixScrollBars()
{
	BWindow* window = Window();
	// Without a window there is no message loop to post to, so the bars are set at once.
	if (window == NULL) {
		_FixScrollBarsNow();
		return;
	}
	if (fScrollBarsStale)
		return;
	fScrollBarsStale = true;
	window->PostMessage(BPrivate::kFixScrollBars, this);
}

void
BColumnListView::_FixScrollBarsNow()
{
	fScrollBarsStale = false;
	BRect bounds = fOutlineView->Bounds();
	float step = FontHeight(fFonts[B_FONT_ROW]) + 2;
	if (fVerticalScrollBar != NULL) {
		float total = _Shown()->TotalHeight();
		// Height() is one less than the pixels shown. With rows 1000 high and 300 pixels visible,
		// the range ends at 700 and the proportion is 0.3; if everything fits, they are 0 and 1.
		float visible = bounds.Height() + 1;
		fVerticalScrollBar->SetRange(0, std::max(0.0f, total - visible));
		fVerticalScrollBar->SetProportion(total > visible ? visible / total : 1);
		// A page step leaves one line of the page before in view, and is at least one line.
		fVerticalScrollBar->SetSteps(step, std::max(step, visible - step));
	}
	if (fHorizontalScrollBar != NULL) {
		float total = _ColumnsWidth();
		float visible = bounds.Width() + 1;
		fHorizontalScrollBar->SetRange(0, std::max(0.0f, total - visible));
		fHorizontalScrollBar->SetProportion(total > visible ? visible / total : 1);
		fHorizontalScrollBar->SetSteps(step, std::max(step, visible - step));
	}
}

// Scrolls so that the row (and the column, if one is given) can be seen.
void
BColumnListView::_ScrollToCell(int32 shownIndex, const BColumn* column)
{
	if (fScrollBarsStale)
		_FixScrollBarsNow();
	ShownRows* shown = _Shown();
	BRow* row = shown->RowAt(shownIndex);
	if (row == NULL)
		return;
	BRect bounds = fOutlineView->Bounds();
	BPoint where = bounds.LeftTop();
	float top = shown->TopOf(shownIndex);
	float bottom = top + row->Height() - 1;
	// Moves no further than needed. With Height() 299, a row ending at 499 puts the top of the
	// view at 200; a row above the view goes to its top edge.
	if (top < bounds.top)
		where.y = top;
	else if (bottom > bounds.bottom)
		where.y = std::max(0.0f, bottom - bounds.Height());
	if (column != NULL) {
		float left = _ColumnLeft(column);
		float right = left + column->Width();
		// A cell wider than the view whose left edge shows already stays where it is: the
		// user clicked into the part that shows, and a jump would hide the columns before.
		bool wide = right - left > bounds.Width();
		if (left < bounds.left || (left > bounds.right && wide))
			where.x = left;
		else if (right > bounds.right && !wide)
			where.x = right - bounds.Width();
	}
	if (where != bounds.LeftTop())
		fOutlineView->ScrollTo(where);
}

// #pragma mark - selection

void
BColumnListView::SetSelectionMode(list_view_type type)
{
	fSelectionMode = type;
	// The row that has been in the selection longest stays; _SelectOnly also moves the anchor to
	// it and reports the change.
	if (type == B_SINGLE_SELECTION_LIST && fSelection.size() > 1)
		_SelectOnly(fSelection.front());
}

list_view_type
BColumnListView::SelectionMode() const
{
	return fSelectionMode;
}

void
BColumnListView::AddToSelection(BRow* row)
{
	if (row == NULL || row->_List() != this || row->IsSelected())
		return;
	if (fSelectionMode == B_SINGLE_SELECTION_LIST) {
		_SelectOnly(row);
		return;
	}
	_SetSelected(row, true);
	fSelectionAnchor = row;
	_SelectionChanged();
}

void
BColumnListView::Deselect(BRow* row)
{
	if (row == NULL || row->_List() != this || !row->IsSelected())
		return;
	_SetSelected(row, false);
	_SelectionChanged();
}

void
BColumnListView::DeselectAll()
{
	if (fSelection.empty())
		return;
	// A copy, because _SetSelected erases from fSelection while the loop runs.
	std::vector<BRow*> selected = fSelection;
	for (BRow* row : selected)
		_SetSelected(row, false);
	_SelectionChanged();
}

BRow*
BColumnListView::CurrentSelection(BRow* lastSelected) const
{
	if (fSelection.empty())
		return NULL;
	// fSelection is in the order of selecting, while callers are given the order on the screen.
	// The whole selection is ordered again on each call.
	ShownRows* shown = _Shown();
	std::vector<std::pair<int32, BRow*>> ordered;
	ordered.reserve(fSelection.size());
	for (BRow* row : fSelection)
		ordered.emplace_back(shown->IndexOf(row), row);
	std::sort(ordered.begin(), ordered.end(),
			  [](const std::pair<int32, BRow*>& a, const std::pair<int32, BRow*>& b) {
				  // A row not shown has index -1, which as uint32 is 4294967295 and sorts behind
				  // the real indexes.
				  return (uint32)a.first < (uint32)b.first; // rows not shown come last
			  });
	if (lastSelected == NULL)
		return ordered.front().second;
	for (size_t i = 0; i + 1 < ordered.size(); i++) {
		if (ordered[i].second == lastSelected)
			return ordered[i + 1].second;
	}
	// Also reached when lastSelected is no longer selected, so a caller that deselects rows as it
	// goes stops here.
	return NULL;
}

void
BColumnListView::SetSelectionMessage(BMessage* message)
{
	// The list owns the message, and setting the same one again must not delete it.
	if (message == fSelectionMessage)
		return;
	delete fSelectionMessage;
	fSelectionMessage = message;
}

BMessage*
BColumnListView::SelectionMessage() const
{
	return fSelectionMessage;
}

// A plain click selects the row alone, Shift adds the range from the anchor, and Command turns
// just this row over.
void
BColumnListView::_ClickSelect(BRow* row, uint32 modifierKeys)
{
	if (fSelectionMode == B_SINGLE_SELECTION_LIST ||
		(modifierKeys & (B_SHIFT_KEY | B_COMMAND_KEY)) == 0) {
		_SelectOnly(row);
		return;
	}
	if ((modifierKeys & B_SHIFT_KEY) != 0 && fSelectionAnchor != NULL) {
		ShownRows* shown = _Shown();
		int32 from = shown->IndexOf(fSelectionAnchor);
		int32 to = shown->IndexOf(row);
		// The range only adds rows, and the anchor stays, so further Shift clicks extend from the
		// same row. If the anchor is not shown, the click falls through and acts like Command.
		if (from >= 0 && to >= 0) {
			bool changed = false;
			for (int32 index = std::min(from, to); index <= std::max(from, to); index++) {
				BRow* between = shown->RowAt(index);
				if (!between->IsSelected()) {
					_SetSelected(between, true);
					changed = true;
				}
			}
			if (changed)
				_SelectionChanged();
			return;
		}
	}
	_SetSelected(row, !row->IsSelected());
	fSelectionAnchor = row;
	_SelectionChanged();
}

// Keeps the row's mark and fSelection in step and repaints the row, but reports nothing; callers
// use _SelectionChanged once after their last change.
void
BColumnListView::_SetSelected(BRow* row, bool selected)
{
	if (row->IsSelected() == selected)
		return;
	row->_MarkSelected(selected);
	if (selected)
		fSelection.push_back(row);
	else
		fSelection.erase(std::find(fSelection.begin(), fSelection.end(), row));
	UpdateRow(row);
}

void
BColumnListView::_SelectOnly(BRow* row)
{
	// Decided before anything moves: a row that is already the only one selected causes no report.
	bool changed = !row->IsSelected() || fSelection.size() != 1;
	std::vector<BRow*> selected = fSelection;
	for (BRow* other : selected) {
		if (other != row)
			_SetSelected(other, false);
	}
	_SetSelected(row, true);
	fSelectionAnchor = row;
	if (changed)
		_SelectionChanged();
}

void
BColumnListView::_SelectionChanged()
{
	SelectionChanged();
	if (fSelectionMessage == NULL)
		return;
	// Without a valid target of its own, the list reports to its window.
	BMessenger target = Messenger();
	if (!target.IsValid() && Window() != NULL)
		target = BMessenger(Window());
	// A copy is sent, as adding to the original would leave one more source in it each time.
	BMessage message(*fSelectionMessage);
	message.AddPointer("source", this);
	target.SendMessage(&message);
}

// #pragma mark - sorting

void
BColumnListView::SetSortingEnabled(bool enabled)
{
	// This holds back clicks on titles; SetSortColumn sorts whatever it says.
	fSortingEnabled = enabled;
}

bool
BColumnListView::SortingEnabled() const
{
	return fSortingEnabled;
}

void
BColumnListView::SetSortColumn(BColumn* column, bool add, bool ascending)
{
	if (column == NULL || column->fList != this)
		return;
	auto found = std::find_if(fSortKeys.begin(), fSortKeys.end(),
							  [column](const SortKey& key) { return key.column == column; });
	// A column that is already a key keeps its place among the keys and only takes the new
	// direction; a new one goes to the end.
	if (add && found != fSortKeys.end()) {
		found->ascending = ascending;
	} else {
		if (!add)
			fSortKeys.clear();
		fSortKeys.push_back(SortKey{column, ascending});
	}
	fTitleView->Invalidate();
	_RequestSort();
}

void
BColumnListView::ClearSortColumns()
{
	// The rows keep their present order, and AddRow places new ones by index again.
	fSortKeys.clear();
	fTitleView->Invalidate();
}

uint32
BColumnListView::CountSorts() const
{
	return fSortCount;
}

int32
BColumnListView::CountSortColumns() const
{
	return (int32)fSortKeys.size();
}

BColumn*
BColumnListView::SortColumnAt(int32 index, bool* ascending) const
{
	if (index < 0 || (size_t)index >= fSortKeys.size())
		return NULL;
	if (ascending != NULL)
		*ascending = fSortKeys[(size_t)index].ascending;
	return fSortKeys[(size_t)index].column;
}

// A click on a title: a column that is not a key becomes the only key, or with Control
// a further one; a key reverses, and without Control the other keys go.
void
BColumnListView::_TitleClicked(BColumn* column, bool control)
{
	if (!fSortingEnabled || column == NULL)
		return;
	auto found = std::find_if(fSortKeys.begin(), fSortKeys.end(),
							  [column](const SortKey& key) { return key.column == column; });
	if (found == fSortKeys.end()) {
		if (!control)
			fSortKeys.clear();
		fSortKeys.push_back(SortKey{column, true});
	} else {
		// Built before the keys are cleared, because found is invalid from then on.
		SortKey key{column, !found->ascending};
		if (control) {
			*found = key;
		} else {
			fSortKeys.clear();
			fSortKeys.push_back(key);
		}
	}
	fTitleView->Invalidate();
	_RequestSort();
}

void
BColumnListView::_RequestSort()
{
	// In a window the sort is left to the sorter, and the rows may still be in their old order
	// when this returns. Without one they are sorted on return.
	if (Window() != NULL)
		fSorter->Request(BMessenger(Window()));
	else
		_SortNow();
}

// With the window locked (by the sorting thread, or the caller of a list in no window).
void
BColumnListView::_SortNow()
{
	// The keys may have been cleared between the request and this call.
	if (fSortKeys.empty())
		return;
	fSortCount++;
	fRows->Sort(*fSortOrder);
	if (fParentCount > 0)
		ForEachRow(fRows, [this](BRow* row) { _SortChildren(row); });
	_ShownChanged();
	fOutlineView->Invalidate();
	// The edited row may have moved, and the open editor follows it with its text untouched.
	_PlaceEditor();
}

// #pragma mark - editing

bool
BColumnListView::GetEditMode() const
{
	return fEditRow != NULL;
}

void
BColumnListView::EndEditing()
{
	_CommitEdit();
}

bool
BColumnListView::StartEditing(BRow* row, BColumn* column)
{
	return _OpenEditor(row, column);
}

void
BColumnListView::SetEditKeyColumns(BColumn* enterColumn, BColumn* shiftEnterColumn)
{
	fEnterColumn = enterColumn;
	fShiftEnterColumn = shiftEnterColumn;
}

void
BColumnListView::_RowsMouseDown(BPoint where, uint32 buttons, uint32 modifierKeys, int32 clicks)
{
	// A click elsewhere than in the editor commits it first.
	if (fEditRow != NULL)
		_CommitEdit();

	// Taken after the commit, whose hooks may have changed the rows.
	ShownRows* shown = _Shown();
	int32 index = shown->IndexAt(where.y);
	BRow* row = shown->RowAt(index);
	// A click below the last row only takes the focus; selection and current row stay.
	if (row == NULL) {
		fOutlineView->MakeFocus(true);
		return;
	}
	BColumn* column = _ColumnAtX(where.x);

	if (row->HasLatch() && _LatchSpace() > 0) {
		float latchLeft = _Depth(row) * fLatchWidth;
		// A click on the latch opens or closes the row without selecting it. At depth 1 with a
		// latch width of 16 that is x from 16 up to, but not including, 32.
		if (where.x >= latchLeft && where.x < latchLeft + _LatchSpace()) {
			ExpandOrCollapse(row, !row->IsExpanded());
			return;
		}
	}

	_ClickSelect(row, modifierKeys);
	fCurrentRow = row;
	// NULL right of the last column; the row is selected and current even so.
	fCurrentColumn = column;
	fCurrentField = column != NULL ? row->GetField(column->fFieldIndex) : NULL;

	// An editor that opens takes the focus, and a double click then does not invoke the item. The
	// other buttons do not open one.
	if ((buttons & B_PRIMARY_MOUSE_BUTTON) != 0 && column != NULL && _OpenEditor(row, column))
		return;
	fOutlineView->MakeFocus(true);
	if (clicks >= 2)
		ItemInvoked();
}

bool
BColumnListView::_CanEdit(BRow* row, BColumn* column) const
{
	if (row == NULL || row->_List() != this || column == NULL || column->fList != this ||
		!column->IsVisible() || (column->fColumnFlags & B_ALLOW_COLUMN_EDIT) == 0)
		return false;
	BField* field = row->GetField(column->fFieldIndex);
	if (field == NULL || !field->IsEditable())
		return false;
	// The text is thrown away; only the answer counts, whether this field can be edited as text.
	BString text;
	return column->GetEditText(field, &text);
}

bool
BColumnListView::_OpenEditor(BRow* row, BColumn* column)
{
	if (!_CanEdit(row, column))
		return false;
	// A row that is hidden or under a collapsed parent has no cell to put the editor over.
	int32 index = _Shown()->IndexOf(row);
	if (index < 0)
		return false;
	if (fEditRow != NULL)
		_CommitEdit();

	BField* field = row->GetField(column->fFieldIndex);
	BString text;
	column->GetEditText(field, &text);
	fEditRow = row;
	fEditColumn = column;
	// A focus message sent for an earlier edit carries an older number, and _EditorLostFocus
	// ignores it.
	fEditSession++;
	fCurrentRow = row;
	fCurrentColumn = column;
	fCurrentField = field;
	_SelectOnly(row);
	_ScrollToCell(index, column);

	fEditor->SetViewColor(fColors[B_COLOR_EDIT_BACKGROUND]);
	fEditor->SetLowColor(fColors[B_COLOR_EDIT_BACKGROUND]);
	fEditor->SetFontAndColor(&fFonts[B_FONT_ROW], B_FONT_ALL, &fColors[B_COLOR_EDIT_TEXT]);
	fEditor->SetAlignment(column->Alignment());
	fEditor->SetText(text.String());
	_PlaceEditor();
	fEditor->SelectAll();
	// Hide and Show calls on a BView are counted, so Show is called only when the editor itself is
	// hidden. Asking from fOutlineView leaves hidden views above it out of the answer.
	if (fEditor->IsHidden(fOutlineView))
		fEditor->Show();
	fEditor->MakeFocus(true);
	fEditor->ScrollToOffset(0); // a long text shows from its start
	return true;
}

// Puts the editor over its cell again, after the rows or columns moved.
void
BColumnListView::_PlaceEditor()
{
	if (fEditRow == NULL)
		return;
	int32 index = _Shown()->IndexOf(fEditRow);
	// A cell that is no longer shown ends the edit, and what was typed is kept.
	if (index < 0 || !fEditColumn->IsVisible()) {
		_CommitEdit();
		return;
	}
	BRect cell = _CellRect(index, fEditColumn);
	fEditor->MoveTo(cell.LeftTop());
	fEditor->ResizeTo(cell.Width(), cell.Height());
	font_height height;
	fFonts[B_FONT_ROW].GetHeight(&height);
	// Puts the first line on the cell's baseline: with the baseline at 55, the cell at 40 and an
	// ascent of 11.6, the text starts 55 - 40 - 12 = 3 below the top.
	float top = BPrivate::CellBaseline(cell, height) - cell.top - std::ceil(height.ascent);
	// In a very narrow cell the right edge is held one pixel past the left, so that the rectangle
	// does not turn inside out.
	BRect textRect(
		BPrivate::kCellTextMargin, top,
		std::max(BPrivate::kCellTextMargin + 1, cell.Width() - BPrivate::kCellTextMargin),
		cell.Height());
	fEditor->SetTextRect(textRect);
}

// Writes the editor's text into the edited field and closes the editor.
void
BColumnListView::_CommitEdit()
{
	if (fEditRow == NULL)
		return;
	BRow* row = fEditRow;
	BColumn* column = fEditColumn;
	// Cleared before the rest, because moving the focus and the hooks may lead back here; a second
	// call then returns at once.
	fEditRow = NULL;
	fEditColumn = NULL;
	fEditSession++;
	BString previous;
	bool changed = false;
	// The old text is read before SetEditText overwrites the field. EditCommitted follows each
	// edit, CellEdited only one that changed the text.
	if (BField* field = row->GetField(column->fFieldIndex)) {
		const char* text = fEditor->Text();
		changed = column->GetEditText(field, &previous) && previous != text;
		column->SetEditText(field, text);
	}
	// The rows take the focus only if the editor had it; if the user has already gone to another
	// view, it stays there.
	bool hadFocus = fEditor->IsFocus();
	if (hadFocus)
		fOutlineView->MakeFocus(true);
	fEditor->Hide();
	UpdateRow(row);
	EditCommitted(row, column);
	if (changed)
		CellEdited(row, column, previous.String());
}

void
BColumnListView::_EditorKey(EditMove move)
{
	if (fEditRow == NULL)
		return;
	if (move == kEditOneDown && (fEditColumn->fEditFlags & B_EDIT_ENDS_ON_ENTER) != 0) {
		_CommitEdit();
		return;
	}
	if (move == kEditDone) {
		// Kept in locals, as _CommitEdit clears the members.
		BRow* row = fEditRow;
		BColumn* column = fEditColumn;
		_CommitEdit();
		// Unless the edit's own hook took the row away.
		if (row->_List() == this)
			EditDone(row, column);
		return;
	}
	BRow* row = NULL;
	BColumn* column = NULL;
	// Looked for before the commit, since _NextCell starts from fEditRow, which the commit clears.
	// Past the last cell the edit just ends.
	bool found = _NextCell(move, &row, &column);
	_CommitEdit();
	if (found)
		_OpenEditor(row, column);
}

// The editable cell that a key moves the editor to from the one it is on: in reading
// order (across the row, then the next row), down the column and on into the next one,
// or the reverse of either; false past the ends.
bool
BColumnListView::_NextCell(EditMove move, BRow** outRow, BColumn** outColumn)
{
	ShownRows* shown = _Shown();
	// Invisible columns are left out, so columnIndex is a position in this list and not in
	// fColumns.
	std::vector<BColumn*> columns;
	for (BColumn* column : fColumns) {
		if (column->IsVisible())
			columns.push_back(column);
	}
	// Held in int64 because rows times columns can exceed an int32: 300 million rows by 8 columns
	// are 2.4 billion cells.
	int64 rowCount = shown->CountRows();
	int64 columnCount = (int64)columns.size();
	int64 rowIndex = shown->IndexOf(fEditRow);
	int64 columnIndex = std::find(columns.begin(), columns.end(), fEditColumn) - columns.begin();
	if (rowIndex < 0 || columnIndex >= columnCount)
		return false;

	auto check = [&](int64 r, int64 c) {
		BRow* row = shown->RowAt((int32)r);
		if (!_CanEdit(row, columns[(size_t)c]))
			return false;
		*outRow = row;
		*outColumn = columns[(size_t)c];
		return true;
	};
	int64 cells = rowCount * columnCount;
	switch (move) {
	case kEditNextInRow:
	case kEditPreviousInRow: {
		int64 step = move == kEditNextInRow ? 1 : -1;
		// Cells are numbered along the rows. With 3 columns, row 1 and column 2 is 1 * 3 + 2 = 5,
		// and the next, 6, is row 2 and column 0. Cells that cannot be edited are passed over.
		for (int64 p = rowIndex * columnCount + columnIndex + step; p >= 0 && p < cells;
			 p += step) {
			if (check(p / columnCount, p % columnCount))
				return true;
		}
		return false;
	}
	case kEditDown:
	case kEditUp: {
		int64 step = move == kEditDown ? 1 : -1;
		// Numbered down the columns instead: with 4 rows, row 3 of column 1 is 1 * 4 + 3 = 7, and
		// 8 is row 0 of column 2.
		for (int64 p = columnIndex * rowCount + rowIndex + step; p >= 0 && p < cells; p += step) {
			if (check(p % rowCount, p / rowCount))
				return true;
		}
		return false;
	}
	// Stays in its column and ends at the last row, unlike kEditDown, which goes on at the top of
	// the next column.
	case kEditOneDown:
		for (int64 r = rowIndex + 1; r < rowCount; r++) {
			if (check(r, columnIndex))
				return true;
		}
		return false;
	case kEditDone:
		return false;
	}
	return false;
}

void
BColumnListView::_EditorLostFocus(int32 session)
{
	// The message arrives some time after the focus went. By then another edit may be open, or the
	// focus may be back in the editor, and in neither case may the text be committed.
	if (fEditRow != NULL && session == fEditSession && !fEditor->IsFocus())
		_CommitEdit();
}

// #pragma mark - keyboard

// A key pressed while the rows have the focus; false for one that is not the list's, to
// go on to the window (Tab among them, and every shortcut).
bool
BColumnListView::_RowsKeyDown(char byte, int32 key, uint32 modifierKeys)
{
	// Keys that an open editor passes up are not the rows' own.
	if (fEditRow != NULL || (modifierKeys & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)) != 0)
		return false;
	bool shift = (modifierKeys & B_SHIFT_KEY) != 0;
	// Shift makes a difference for Enter only; F2 opens the same column either way. The key counts
	// as handled even when there is no current row to edit.
	if (byte == B_ENTER || (byte == B_FUNCTION_KEY && key == B_F2_KEY)) {
		if (fCurrentRow != NULL && _Shown()->IndexOf(fCurrentRow) >= 0)
			_OpenEditor(fCurrentRow, _EditKeyColumn(fCurrentRow, shift && byte == B_ENTER));
		return true;
	}

	ShownRows* shown = _Shown();
	int32 count = shown->CountRows();
	int32 current = fCurrentRow != NULL ? shown->IndexOf(fCurrentRow) : -1;
	int32 page = 1;
	if (BRow* row = shown->RowAt(std::max(current, (int32)0))) {
		// A page is the number of rows that fit less one, and at least 1: 200 pixels with rows 20
		// high give 10 - 1 = 9. One row's height stands for them all.
		float rows = std::floor((fOutlineView->Bounds().Height() + 1) / row->Height());
		page = std::max(1, (int32)rows - 1);
	}
	int32 target;
	switch (byte) {
	case B_UP_ARROW:
		// With no current row shown, the arrow and page keys all start at the first row.
		target = current < 0 ? 0 : current - 1;
		break;
	case B_DOWN_ARROW:
		target = current < 0 ? 0 : current + 1;
		break;
	case B_PAGE_UP:
		target = current < 0 ? 0 : current - page;
		break;
	case B_PAGE_DOWN:
		target = current < 0 ? 0 : current + page;
		break;
	case B_HOME:
		target = 0;
		break;
	case B_END:
		target = count - 1;
		break;
	default:
		return false;
	}
	// An empty list still swallows its own keys; others have been let go by the default case
	// above.
	if (count == 0)
		return true;
	target = std::max((int32)0, std::min(target, count - 1));
	_SetCurrent(shown->RowAt(target));
	return true;
}

// The rows got the focus: coming in by a key with no row current, the first row shown
// becomes current, so that the next key has a row to act on.
void
BColumnListView::_RowsFocused(bool byKey)
{
	fOutlineView->Invalidate();
	if (!byKey || fEditRow != NULL)
		return;
	ShownRows* shown = _Shown();
	if (fCurrentRow != NULL && shown->IndexOf(fCurrentRow) >= 0)
		return;
	if (BRow* first = shown->RowAt(0))
		_SetCurrent(first);
}

// The row, which is shown, becomes the current and only selected row, in view.
void
BColumnListView::_SetCurrent(BRow* row)
{
	fCurrentRow = row;
	// The column is kept, so that moving up and down stays in it. The field is looked up again
	// because it belongs to the row.
	if (fCurrentColumn != NULL && fCurrentColumn->fList != this)
		fCurrentColumn = NULL;
	fCurrentField = fCurrentColumn != NULL ? row->GetField(fCurrentColumn->fFieldIndex) : NULL;
	_SelectOnly(row);
	int32 index = _Shown()->IndexOf(row);
	if (index >= 0)
		_ScrollToCell(index, NULL);
}

// The column an edit key opens: the one set for it, or else the first that the row's
// cell can be edited in.
BColumn*
BColumnListView::_EditKeyColumn(BRow* row, bool shift) const
{
	BColumn* chosen = shift ? fShiftEnterColumn : fEnterColumn;
	if (chosen != NULL && _CanEdit(row, chosen))
		return chosen;
	for (BColumn* column : fColumns) {
		if (_CanEdit(row, column))
			return column;
	}
	return NULL;
}

// #pragma mark - look

void
BColumnListView::SetColor(ColumnListViewColor which, rgb_color color)
{
	if (which < 0 || which >= B_COLOR_TOTAL)
		return;
	fColors[which] = color;
	if (which == B_COLOR_BACKGROUND)
		fOutlineView->SetViewColor(color);
	else if (which == B_COLOR_HEADER_BACKGROUND)
		fTitleView->SetViewColor(color);
	// The editor has its own copies of these colours, so one that is open is brought up to date
	// here.
	if (which == B_COLOR_EDIT_BACKGROUND || which == B_COLOR_EDIT_TEXT) {
		fEditor->SetViewColor(fColors[B_COLOR_EDIT_BACKGROUND]);
		fEditor->SetLowColor(fColors[B_COLOR_EDIT_BACKGROUND]);
		fEditor->SetFontAndColor(&fFonts[B_FONT_ROW], B_FONT_ALL, &fColors[B_COLOR_EDIT_TEXT]);
		fEditor->Invalidate();
	}
	fTitleView->Invalidate();
	fOutlineView->Invalidate();
}

rgb_color
BColumnListView::Color(ColumnListViewColor which) const
{
	if (which < 0 || which >= B_COLOR_TOTAL)
		return make_color(0, 0, 0);
	return fColors[which];
}

void
BColumnListView::SetFont(ColumnListViewFont which, const BFont* font, uint32 mask)
{
	if (which < 0 || which >= B_FONT_TOTAL || font == NULL)
		return;
	BView* view = which == B_FONT_ROW ? (BView*)fOutlineView : (BView*)fTitleView;
	// The mask may name only some attributes; the view merges them into its present font, and the
	// full result is read back into fFonts.
	view->SetFont(font, mask);
	view->GetFont(&fFonts[which]);
	if (which == B_FONT_ROW && fEditRow != NULL) {
		fEditor->SetFontAndColor(&fFonts[B_FONT_ROW], B_FONT_ALL, &fColors[B_COLOR_EDIT_TEXT]);
		// The editor's text rectangle depends on the font's ascent.
		_PlaceEditor();
	}
	view->Invalidate();
	_FixScrollBars();
}

void
BColumnListView::GetFont(ColumnListViewFont which, BFont* font) const
{
	// An unknown font index leaves the caller's BFont as it was.
	if (font != NULL && which >= 0 && which < B_FONT_TOTAL)
		*font = fFonts[which];
}

void
BColumnListView::SetLatchWidth(float width)
{
	fLatchWidth = std::max(0.0f, width);
	_ColumnsChanged();
}

float
BColumnListView::LatchWidth() const
{
	return fLatchWidth;
}

void
BColumnListView::SetLatchStyle(int32 style)
{
	fLatchStyle = style;
	fOutlineView->Invalidate();
}

int32
BColumnListView::LatchStyle() const
{
	return fLatchStyle;
}

border_style
BColumnListView::BorderStyle() const
{
	return fBorderStyle;
}

// #pragma mark - BView

void
BColumnListView::AttachedToWindow()
{
	// What was invalidated without a window was not drawn, and a flag left set would keep
	// _InvalidateRows from asking again.
	fRowsInvalid = false;
	fOutlineView->SetFont(&fFonts[B_FONT_ROW]);
	fTitleView->SetFont(&fFonts[B_FONT_HEADER]);
	// Done directly, because a message posted to an earlier window may not have arrived. This also
	// clears the stale flag, which would hold back the next request.
	_FixScrollBarsNow();
}

void
BColumnListView::DetachedFromWindow()
{
	// The sorting thread waits for this window's lock, which the caller holds.
	fSorter->Stop();
	if (fEditRow != NULL)
		_CommitEdit();
}

void
BColumnListView::Draw(BRect)
{
	BRect bounds = Bounds();
	switch (fBorderStyle) {
	case B_PLAIN_BORDER:
		SetHighColor(fColors[B_COLOR_SEPARATOR_BORDER]);
		StrokeRect(bounds);
		break;
	case B_FANCY_BORDER: {
		rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
		SetHighColor(tint_color(panel, B_DARKEN_2_TINT));
		// Dark at the left and top and light at the right and bottom gives a sunken look.
		// StrokeLine with one point goes on from where the last line ended.
		StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
		StrokeLine(bounds.RightTop());
		SetHighColor(tint_color(panel, B_LIGHTEN_2_TINT));
		StrokeLine(bounds.RightBottom());
		StrokeLine(bounds.LeftBottom());
		bounds.InsetBy(1, 1);
		SetHighColor(fColors[B_COLOR_SEPARATOR_BORDER]);
		StrokeRect(bounds);
		break;
	}
	default:
		break;
	}
}

void
BColumnListView::MessageReceived(BMessage* message)
{
	if (message->what == BPrivate::kFixScrollBars) {
		// A scroll may have set the bars since the message was posted.
		if (fScrollBarsStale)
			_FixScrollBarsNow();
		return;
	}
	if (message->what == BPrivate::kEditorLostFocus) {
		// Edits are numbered from 1 up, so -1 matches none and a message without a number is
		// ignored.
		int32 session = -1;
		message->FindInt32("session", &session);
		_EditorLostFocus(session);
		return;
	}
	BView::MessageReceived(message);
}

void
BColumnListView::MakeFocus(bool focus)
{
	// Focus given to the list goes on to the child that handles keys at the moment.
	if (fEditRow != NULL)
		fEditor->MakeFocus(focus);
	else
		fOutlineView->MakeFocus(focus);
}
