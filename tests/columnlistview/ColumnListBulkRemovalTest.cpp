// Many rows taken out at once (RemoveRows) leave the list exactly as taking them out one by
// one with RemoveRow does: the same rows in the same order, the same indices, heights and
// selection, every row taken out free to be added again. A table of cases, each run on an
// unsorted and on a sorted list, rows of one height and of several.

#include "ColumnListTestSupport.h"

#include <algorithm>

namespace {

// A row of one string field and a height of its own.
class SizedRow : public BRow {
public:
	SizedRow(const char* text, float height) : BRow(height)
	{
		BStringField* field = new BStringField(text);
		field->SetEditable(true);
		SetField(field, 0);
	}
};

struct BulkCase {
	const char* name;
	int32 rowCount;
	// The rows to take out, by their index when the list is filled; -1 names a row of
	// another list, -2 a child row.
	std::vector<int32> taken;
	int32 selected; // a row selected beforehand, or -1
};

std::ostream&
operator<<(std::ostream& stream, const BulkCase& bulkCase)
{
	return stream << bulkCase.name;
}

std::vector<int32>
Every(int32 step, int32 count)
{
	std::vector<int32> indices;
	for (int32 i = 0; i < count; i += step)
		indices.push_back(i);
	return indices;
}

const BulkCase kCases[] = {
	{"First", 6, {0}, -1},
	{"Last", 6, {5}, -1},
	{"Middle", 6, {2, 3}, -1},
	{"Scattered", 9, {7, 1, 4}, 4},
	{"All", 5, {4, 3, 2, 1, 0}, 2},
	{"NamedTwice", 6, {3, 3, 1}, 3},
	{"NotInTheList", 4, {1, -1}, -1},
	{"ChildRowLeftAlone", 4, {-2, 2}, -1},
	{"EveryOtherOfMany", 2000, Every(2, 2000), 10},
	{"SelectedRowStays", 6, {0, 5}, 3},
};

class BulkRemovalTest : public testing::Test,
						public testing::WithParamInterface<std::tuple<BulkCase, bool, bool>> {
protected:
	struct Filled {
		BColumnListView* list;
		std::vector<BRow*> rows;
		BRow* child;
	};

	static Filled Fill(const BulkCase& bulkCase, bool sorted, bool mixedHeights)
	{
		Filled filled;
		filled.list = new BColumnListView(BRect(0, 0, 300, 200), "stringsCLV", B_FOLLOW_ALL,
										  B_WILL_DRAW, B_NO_BORDER, true);
		BStringColumn* column = new BStringColumn("Item", 200, 40, 5000, B_TRUNCATE_END);
		column->SetColumnFlags(B_ALLOW_COLUMN_EDIT);
		filled.list->AddColumn(column, 0);
		if (sorted)
			filled.list->SetSortColumn(column, false, true);
		for (int32 i = 0; i < bulkCase.rowCount; i++) {
			// Texts that sort in another order than they were added.
			char text[32];
			snprintf(text, sizeof(text), "%05d", (int)((i * 7919) % 10007));
			float height = mixedHeights && i % 3 == 0 ? 23 : 16;
			filled.rows.push_back(new SizedRow(text, height));
		}
		for (BRow* row : filled.rows)
			filled.list->AddRow(row, filled.list->CountRows(NULL), NULL);
		filled.child = new TextRow({"child"});
		filled.list->AddRow(filled.child, 0, filled.rows[0]);
		if (bulkCase.selected >= 0)
			filled.list->AddToSelection(filled.rows[(size_t)bulkCase.selected]);
		return filled;
	}

	static std::vector<BRow*> Named(const BulkCase& bulkCase, const Filled& filled, BRow* stranger)
	{
		std::vector<BRow*> named;
		for (int32 index : bulkCase.taken) {
			if (index == -1)
				named.push_back(stranger);
			else if (index == -2)
				named.push_back(filled.child);
			else
				named.push_back(filled.rows[(size_t)index]);
		}
		return named;
	}

	// What a list shows of itself: its top-level rows in order (as their index when it
	// was filled), each row's own index and top edge, and the rows selected.
	struct Seen {
		std::vector<int32> order;
		std::vector<int32> indices;
		std::vector<float> tops;
		std::vector<int32> selected;
		int32 count;

		bool operator==(const Seen& other) const
		{
			return order == other.order && indices == other.indices && tops == other.tops &&
				   selected == other.selected && count == other.count;
		}
	};

	static Seen Look(const Filled& filled)
	{
		Seen seen;
		seen.count = filled.list->CountRows(NULL);
		for (int32 i = 0; BRow* row = filled.list->RowAt(i, NULL); i++) {
			auto at = std::find(filled.rows.begin(), filled.rows.end(), row);
			seen.order.push_back((int32)(at - filled.rows.begin()));
			seen.indices.push_back(filled.list->IndexOf(row));
			BRect rect;
			seen.tops.push_back(filled.list->GetRowRect(row, &rect) ? rect.top : -1);
		}
		for (BRow* row = filled.list->CurrentSelection(); row != NULL;
			 row = filled.list->CurrentSelection(row)) {
			auto at = std::find(filled.rows.begin(), filled.rows.end(), row);
			seen.selected.push_back((int32)(at - filled.rows.begin()));
		}
		return seen;
	}
};

} // namespace

TEST_P(BulkRemovalTest, LeavesTheListAsRemovingOneByOneDoes)
{
	const BulkCase& bulkCase = std::get<0>(GetParam());
	bool sorted = std::get<1>(GetParam());
	bool mixedHeights = std::get<2>(GetParam());

	Filled bulk = Fill(bulkCase, sorted, mixedHeights);
	Filled single = Fill(bulkCase, sorted, mixedHeights);
	BRow* stranger = new TextRow({"stranger"});
	std::vector<BRow*> bulkNamed = Named(bulkCase, bulk, stranger);
	std::vector<BRow*> singleNamed = Named(bulkCase, single, stranger);

	// A row of this list that is a child, or named twice, is taken once or not at all.
	bulk.list->RemoveRows(bulkNamed.data(), (int32)bulkNamed.size());
	std::vector<BRow*> once;
	for (BRow* row : singleNamed) {
		if (row != single.child && row != stranger &&
			std::find(once.begin(), once.end(), row) == once.end())
			once.push_back(row);
	}
	for (BRow* row : once)
		single.list->RemoveRow(row);

	EXPECT_EQ(Look(bulk), Look(single));
	EXPECT_EQ(bulk.list->CountRows(bulk.rows[0]), single.list->CountRows(single.rows[0]));
	EXPECT_EQ(bulk.list->CurrentRow(), nullptr);

	// Taken out, each row is free: it can go into the list again, and every row left
	// keeps its index.
	std::vector<BRow*> taken;
	for (BRow* row : bulkNamed) {
		if (row != stranger && row != bulk.child &&
			std::find(taken.begin(), taken.end(), row) == taken.end())
			taken.push_back(row);
	}
	for (BRow* row : taken)
		EXPECT_EQ(bulk.list->IndexOf(row), -1);
	for (BRow* row : taken)
		bulk.list->AddRow(row, 0, NULL);
	EXPECT_EQ(bulk.list->CountRows(NULL), bulkCase.rowCount);
	for (int32 i = 0; i < bulk.list->CountRows(NULL); i++)
		EXPECT_EQ(bulk.list->IndexOf(bulk.list->RowAt(i, NULL)), i);

	for (BRow* row : once)
		delete row;
	delete stranger;
	delete bulk.list;
	delete single.list;
}

INSTANTIATE_TEST_SUITE_P(
	Cases, BulkRemovalTest,
	testing::Combine(testing::ValuesIn(kCases), testing::Bool(), testing::Bool()),
	[](const testing::TestParamInfo<std::tuple<BulkCase, bool, bool>>& caseInfo) {
		return std::string(std::get<0>(caseInfo.param).name) +
			   (std::get<1>(caseInfo.param) ? "_Sorted" : "_Unsorted") +
			   (std::get<2>(caseInfo.param) ? "_MixedHeights" : "_OneHeight");
	});
