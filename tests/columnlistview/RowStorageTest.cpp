// How rows and string fields keep what they hold: a string field whose text lies in its
// row's storage behaves as one with a copy of its own, fields that are members of their
// row are shown, sorted and edited like any other but never deleted by it, fields that
// do not fit in the row move out of it, and a row taken out of its list is freed by
// whoever took it, also after the list is gone.

#include "ColumnListTestSupport.h"

#include <cstring>
#include <string>

namespace {

// Counts the fields destroyed, so that a test sees each destroyed exactly once.
int sDestroyed = 0;

class CountedField : public BStringField {
public:
	explicit CountedField(const char* text) : BStringField(text) {}
	CountedField(char* text, string_field_storage storage) : BStringField(text, storage) {}
	~CountedField() override { sDestroyed++; }
};

// A row whose two fields are its members with their texts in its own storage, as the
// editor lays its rows out; `padding` puts the label field farther from the row.
template <size_t padding>
class MemberRow : public BRow {
public:
	MemberRow(const char* item, const char* label)
		: BRow(16), fItem(Copy(fItemText, item), B_STRING_FIELD_TEXT_IN_PLACE),
		  fLabel(Copy(fLabelText, label), B_STRING_FIELD_TEXT_IN_PLACE)
	{
		fItem.SetEditable(true);
		fLabel.SetEditable(true);
		SetMemberField(&fItem, 0);
		SetMemberField(&fLabel, 1);
	}

	CountedField fItem;
	char fItemText[64];
	char fPadding[padding + 1];
	CountedField fLabel;
	char fLabelText[64];

private:
	static char* Copy(char* into, const char* text)
	{
		strncpy(into, text, 63);
		into[63] = '\0';
		return into;
	}
};

typedef MemberRow<0> NearRow;
typedef MemberRow<40000> FarRow; // beyond a 16-bit distance
// On either side of the farthest distance a row keeps itself (127 steps of 8 bytes on a
// 64-bit system): the label field just within it, and just beyond it.
typedef MemberRow<904> EdgeRow;
typedef MemberRow<912> PastEdgeRow;

std::string
TextOf(const BRow* row, int32 index)
{
	const BStringField* field = dynamic_cast<const BStringField*>(row->GetField(index));
	return field != NULL ? field->String() : "<none>";
}

// #pragma mark - string fields

enum TextStorage { kOwnCopy, kInRowStorage };

// A field of either storage, and for one in place the storage with a guard behind it.
struct FieldUnderTest {
	char storage[16 + 8];
	BStringField* field;

	FieldUnderTest(TextStorage kind, const char* text)
	{
		memset(storage, '#', sizeof(storage));
		strcpy(storage, text);
		field = kind == kOwnCopy ? new BStringField(text)
								 : new BStringField(storage, B_STRING_FIELD_TEXT_IN_PLACE);
	}
	~FieldUnderTest() { delete field; }

	// The bytes behind the text it was made with are untouched.
	bool GuardIntact(size_t made) const
	{
		for (size_t i = made + 1; i < sizeof(storage); i++) {
			if (storage[i] != '#')
				return false;
		}
		return true;
	}
};

class StringFieldStorage : public ::testing::TestWithParam<TextStorage> {};

TEST_P(StringFieldStorage, SetStringKeepsWhatItIsGiven)
{
	FieldUnderTest made(GetParam(), "Label text");
	BStringField& field = *made.field;
	struct Step {
		const char* set;
		const char* expected;
	};
	const Step steps[] = {
		{"Label", "Label"}, {"A much longer label than before", "A much longer label than before"},
		{"", ""},           {NULL, ""},
		{"back", "back"},   {"é ü ß", "é ü ß"},
	};
	for (const Step& step : steps) {
		field.SetString(step.set);
		EXPECT_STREQ(field.String(), step.expected) << (step.set != NULL ? step.set : "NULL");
		EXPECT_TRUE(made.GuardIntact(strlen("Label text")));
	}
	// Its own tail, which overlaps what it replaces.
	field.SetString("overlapping");
	field.SetString(field.String() + 4);
	EXPECT_STREQ(field.String(), "lapping");
	EXPECT_TRUE(made.GuardIntact(strlen("Label text")));
}

TEST_P(StringFieldStorage, CutTextGoesWithEveryChangeOfTheText)
{
	FieldUnderTest made(GetParam(), "Label text");
	BStringField& field = *made.field;
	EXPECT_FALSE(field.HasClippedString());
	EXPECT_STREQ(field.ClippedString(), "");
	EXPECT_EQ(field.Width(), -1);

	field.SetClippedString("Lab…");
	EXPECT_FALSE(field.HasClippedString()) << "no width yet";
	field.SetWidth(30);
	EXPECT_TRUE(field.HasClippedString());
	EXPECT_STREQ(field.ClippedString(), "Lab…");
	EXPECT_EQ(field.Width(), 30);
	EXPECT_STREQ(field.String(), "Label text") << "cutting leaves the text";
	field.SetClippedString(field.ClippedString());
	EXPECT_STREQ(field.ClippedString(), "Lab…");
	EXPECT_EQ(field.Width(), 30);

	for (const char* text : {"Label", "A text longer than the first one"}) {
		field.SetString(text);
		EXPECT_FALSE(field.HasClippedString()) << text;
		EXPECT_STREQ(field.ClippedString(), "") << text;
		EXPECT_STREQ(field.String(), text);
		field.SetWidth(12);
		field.SetClippedString("L…");
	}
	EXPECT_TRUE(made.GuardIntact(strlen("Label text")));
}

TEST_P(StringFieldStorage, ComparesAsItsColumnComparesCopies)
{
	BStringColumn column("Item", 100, 40, 500, B_TRUNCATE_END);
	const char* const texts[] = {"apple", "Apple", "banana", "", "Ärger", "zebra", "B"};
	for (const char* a : texts) {
		for (const char* b : texts) {
			FieldUnderTest first(GetParam(), a);
			FieldUnderTest second(GetParam(), b);
			BStringField copyA(a), copyB(b);
			int expected = column.CompareFields(&copyA, &copyB);
			int result = column.CompareFields(first.field, second.field);
			EXPECT_EQ((result > 0) - (result < 0), (expected > 0) - (expected < 0))
				<< '"' << a << "\" against \"" << b << '"';
		}
	}
}

// Texts far longer than any place laid out for them, and the empty text, in both
// directions: grown past its place, cut for drawing, shrunk into its own block again.
TEST_P(StringFieldStorage, LongAndEmptyTextsComeAndGo)
{
	FieldUnderTest made(GetParam(), "Label text");
	BStringField& field = *made.field;
	const std::string huge(70000, 'x');
	std::string other(70000, 'y');
	other[0] = 'Y';
	field.SetString(huge.c_str());
	EXPECT_EQ(field.String(), huge);
	field.SetWidth(40);
	field.SetClippedString("xx…");
	EXPECT_EQ(field.String(), huge) << "cutting a long text keeps it";
	EXPECT_STREQ(field.ClippedString(), "xx…");
	field.SetString(other.c_str());
	EXPECT_EQ(field.String(), other) << "as long again: written over the first";
	EXPECT_FALSE(field.HasClippedString());
	field.SetString("");
	EXPECT_STREQ(field.String(), "");
	field.SetWidth(10);
	EXPECT_STREQ(field.String(), "") << "an empty text may be drawn too";
	EXPECT_TRUE(field.HasClippedString());
	field.SetString("short");
	EXPECT_STREQ(field.String(), "short");
	EXPECT_FALSE(field.HasClippedString());
	EXPECT_TRUE(made.GuardIntact(strlen("Label text")));

	// A field made empty, in place or not, grows from nothing.
	FieldUnderTest empty(GetParam(), "");
	EXPECT_STREQ(empty.field->String(), "");
	empty.field->SetString(huge.c_str());
	EXPECT_EQ(empty.field->String(), huge);
	EXPECT_TRUE(empty.GuardIntact(0));
}

INSTANTIATE_TEST_SUITE_P(Storage, StringFieldStorage, ::testing::Values(kOwnCopy, kInRowStorage),
						 [](const ::testing::TestParamInfo<TextStorage>& caseInfo) {
							 return std::string(caseInfo.param == kOwnCopy ? "OwnCopy"
																		   : "InRowStorage");
						 });

// #pragma mark - fields of a row

TEST(RowFieldsTest, MemberFieldsAreFoundAndNeverDeleted)
{
	sDestroyed = 0;
	{
		NearRow row("ITEM", "Label");
		EXPECT_EQ(row.CountFields(), 2);
		EXPECT_EQ(row.GetField(0), &row.fItem);
		EXPECT_EQ(row.GetField(1), &row.fLabel);
		EXPECT_EQ(row.GetField(2), nullptr);
		EXPECT_EQ(row.GetField(-1), nullptr);

		// Replaced, the member stays alive; the field that took its place is the row's.
		row.SetField(new CountedField("replacement"), 0);
		EXPECT_EQ(sDestroyed, 0);
		EXPECT_EQ(TextOf(&row, 0), "replacement");
		EXPECT_STREQ(row.fItem.String(), "ITEM");
		row.SetField(new CountedField("again"), 0);
		EXPECT_EQ(sDestroyed, 1) << "the first replacement is destroyed";
	}
	// The last replacement by the row, the two members with it.
	EXPECT_EQ(sDestroyed, 4);
}

TEST(RowFieldsTest, FieldsThatDoNotFitMoveOutOfTheRow)
{
	sDestroyed = 0;
	{
		FarRow row("ITEM", "Label");
		EXPECT_EQ(row.GetField(0), &row.fItem);
		EXPECT_EQ(row.GetField(1), &row.fLabel);
		row.SetField(new CountedField("fifth"), 4);
		EXPECT_EQ(row.CountFields(), 5);
		EXPECT_EQ(row.GetField(2), nullptr);
		EXPECT_EQ(row.GetField(3), nullptr);
		EXPECT_EQ(TextOf(&row, 4), "fifth");
		EXPECT_EQ(TextOf(&row, 1), "Label");
		row.SetField(NULL, 1);
		EXPECT_EQ(row.GetField(1), nullptr);
		EXPECT_EQ(sDestroyed, 0) << "a member is not deleted when it is taken away";
	}
	EXPECT_EQ(sDestroyed, 3);

	sDestroyed = 0;
	{
		BRow row;
		for (int32 i = 0; i < 6; i++)
			row.SetField(new CountedField(std::to_string(i).c_str()), i);
		EXPECT_EQ(row.CountFields(), 6);
		for (int32 i = 0; i < 6; i++)
			EXPECT_EQ(TextOf(&row, i), std::to_string(i));
	}
	EXPECT_EQ(sDestroyed, 6);
}

// Fields laid out with the row on either side of the farthest distance it keeps itself,
// and fields allocated on their own before and after their row, near it and far from it:
// each is found at its index, and each the row owns is destroyed once.
template <typename Row>
void
ExpectMembersFound()
{
	sDestroyed = 0;
	{
		Row row("ITEM", "Label");
		EXPECT_EQ(row.CountFields(), 2);
		EXPECT_EQ(row.GetField(0), &row.fItem);
		EXPECT_EQ(row.GetField(1), &row.fLabel);
		row.SetField(new CountedField("third"), 2);
		EXPECT_EQ(row.GetField(1), &row.fLabel);
		EXPECT_EQ(TextOf(&row, 2), "third");
	}
	EXPECT_EQ(sDestroyed, 3);
}

TEST(RowFieldsTest, FieldsAtTheFarthestDistanceAreFound)
{
	ExpectMembersFound<NearRow>();
	ExpectMembersFound<EdgeRow>();
	ExpectMembersFound<PastEdgeRow>();
	ExpectMembersFound<FarRow>();

	sDestroyed = 0;
	for (size_t gap : {(size_t)0, (size_t)900, (size_t)5000}) {
		CountedField* before = new CountedField("before");
		std::string* spacer = new std::string(gap, ' ');
		BRow* row = new BRow;
		std::string* spacer2 = new std::string(gap, ' ');
		CountedField* after = new CountedField("after");
		row->SetField(after, 1);
		row->SetField(before, 0);
		EXPECT_EQ(row->CountFields(), 2) << gap;
		EXPECT_EQ(row->GetField(0), before) << gap;
		EXPECT_EQ(row->GetField(1), after) << gap;
		row->SetField(NULL, 0);
		EXPECT_EQ(row->GetField(0), nullptr) << gap;
		EXPECT_EQ(row->CountFields(), 2) << gap;
		delete row;
		delete spacer;
		delete spacer2;
	}
	EXPECT_EQ(sDestroyed, 6);
}

// A row keeps a whole height below 256 itself and any other in its family; either way the
// height is the one it was made with, and one that is none is a pixel.
TEST(RowHeightTest, EveryHeightIsKept)
{
	struct Case {
		float made;
		float kept;
	};
	const Case cases[] = {{16, 16},           {1, 1},       {255, 255}, {256, 256}, {17.5f, 17.5f},
						  {300.25f, 300.25f}, {0.5f, 0.5f}, {0, 1},     {-3, 1}};
	for (const Case& c : cases) {
		BRow row(c.made);
		EXPECT_FLOAT_EQ(row.Height(), c.kept) << c.made;
		row.SetField(new BStringField("field"), 0);
		EXPECT_FLOAT_EQ(row.Height(), c.kept) << c.made << " after a field";
		EXPECT_EQ(TextOf(&row, 0), "field");
	}
}

// #pragma mark - rows in a list

class RowStorageListTest : public ColumnListTest {
protected:
	// The texts of every row in the list's order, whatever the rows' class.
	Table Rows()
	{
		Table table;
		WithLock(fWindow, [&] {
			for (int32 i = 0; BRow* row = fList->RowAt(i, NULL); i++)
				table.push_back({TextOf(row, 0), TextOf(row, 1)});
		});
		return table;
	}

	bool WaitForRows(const Table& expected)
	{
		bigtime_t deadline = system_time() + kTimeout;
		while (system_time() < deadline) {
			if (Rows() == expected)
				return true;
			snooze(1000);
		}
		return false;
	}

	void Refill(const Table& rows, bool members)
	{
		WithLock(fWindow, [&] {
			fList->Clear();
			for (const std::vector<std::string>& texts : rows) {
				BRow* row = members ? (BRow*)new NearRow(texts[0].c_str(), texts[1].c_str())
									: (BRow*)new TextRow(texts);
				fList->AddRow(row, fList->CountRows(NULL), NULL);
			}
		});
	}
};

const Table kTable = {
	{"b", "2"}, {"A", "a label too long for its column to show all of it"}, {"a", "1"}, {"C", ""}};

TEST_F(RowStorageListTest, MemberFieldsShowSortAndEditAsFieldsOfTheirOwn)
{
	OpenList(kTable);
	QImage plain = Drawn();
	Refill(kTable, true);
	QImage members = Drawn();
	EXPECT_EQ(members, plain) << "the same texts draw the same pixels";

	ClickTitle(0);
	EXPECT_TRUE(WaitForRows({{"A", kTable[1][1]}, {"a", "1"}, {"b", "2"}, {"C", ""}}));
	ClickTitle(1);
	EXPECT_TRUE(WaitForRows({{"C", ""}, {"a", "1"}, {"b", "2"}, {"A", kTable[1][1]}}));

	// An edit longer than the text the row laid out, then a shorter one.
	ClickCell(1, 1);
	std::string longer(40, '0');
	Type(longer.c_str());
	Press(B_ENTER);
	ClickCell(2, 0);
	Press(B_BACKSPACE);
	Type("x");
	Press(B_ENTER);
	Table edited = Rows();
	ASSERT_EQ(edited.size(), 4u);
	EXPECT_EQ(edited[1][1], longer);
	EXPECT_EQ(edited[2][0], "x");
}

TEST_F(RowStorageListTest, RowTakenOutIsFreedByItsTakerAfterTheListIsGone)
{
	OpenList({});
	sDestroyed = 0;
	NearRow* taken = new NearRow("TAKEN", "out");
	WithLock(fWindow, [&] {
		fList->AddRow(new NearRow("STAYS", "in"), 0, NULL);
		fList->AddRow(taken, 1, NULL);
		taken->SetField(new CountedField("heap"), 1);
		fList->RemoveRow(taken);
		EXPECT_EQ(fList->CountRows(NULL), 1);
	});
	EXPECT_FALSE(Drawn().isNull());
	ASSERT_TRUE(fWindow->Lock());
	fWindow->Quit();
	fWindow = NULL;
	EXPECT_EQ(sDestroyed, 2) << "the list's row went with it";
	EXPECT_EQ(TextOf(taken, 0), "TAKEN");
	EXPECT_EQ(TextOf(taken, 1), "heap");
	delete taken;
	EXPECT_EQ(sDestroyed, 5);
}

// A row whose height its family keeps (one that is not a whole pixel) is in the list
// through that family: it has children, is found at its height, and leaves the list and
// comes back like any other.
TEST_F(RowStorageListTest, RowsOfEveryHeightKeepTheirPlaceAndTheirList)
{
	OpenList({});
	WithLock(fWindow, [&] {
		const float heights[] = {16, 17.5f, 300, 16};
		std::vector<BRow*> rows;
		for (float height : heights) {
			rows.push_back(new BRow(height));
			rows.back()->SetField(new BStringField(std::to_string(height).c_str()), 0);
			fList->AddRow(rows.back(), fList->CountRows(NULL), NULL);
		}
		BRow* child = new BRow(20);
		fList->AddRow(child, rows[1]);
		EXPECT_EQ(fList->CountRows(rows[1]), 1);
		EXPECT_EQ(fList->IndexOf(rows[1]), 1);
		// Tops 0, 16, 33.5 and 333.5 below the titles while the child is folded away.
		BRect first;
		ASSERT_TRUE(fList->GetCellRect(rows[0], fList->ColumnAt(0), &first));
		auto at = [&](float y) { return fList->RowAt(BPoint(5, first.top + y)); };
		EXPECT_EQ(at(10), rows[0]);
		EXPECT_EQ(at(20), rows[1]);
		EXPECT_EQ(at(40), rows[2]);
		EXPECT_EQ(at(340), rows[3]);
		fList->RemoveRow(rows[1]);
		EXPECT_EQ(fList->CountRows(NULL), 3);
		EXPECT_EQ(fList->IndexOf(rows[1]), -1);
		EXPECT_EQ(at(20), rows[2]);
		fList->AddRow(rows[1], 0, NULL);
		EXPECT_EQ(fList->IndexOf(rows[1]), 0);
		EXPECT_EQ(fList->CountRows(rows[1]), 1) << "its child came with it";
		EXPECT_FLOAT_EQ(rows[1]->Height(), 17.5f);
		EXPECT_EQ(at(20), rows[0]);
	});
	EXPECT_FALSE(Drawn().isNull());
}

// Many rows added at once end as AddRow puts them one by one: after the last, or in their
// sorted place in a sorted list; a row that AddRow refuses is left where it is.
TEST_F(RowStorageListTest, RowsAddedAtOnceEndAsRowsAddedOneByOne)
{
	for (bool sorted : {false, true}) {
		SCOPED_TRACE(sorted ? "sorted" : "in order");
		OpenList({{"m", "first"}});
		if (sorted)
			WithLock(fWindow, [&] { fList->SetSortColumn(fList->ColumnAt(0), false, true); });
		Table oneByOne;
		WithLock(fWindow, [&] {
			std::vector<BRow*> rows;
			for (const char* item : {"q", "b", "z", "a"})
				rows.push_back(new NearRow(item, "added"));
			for (BRow* row : rows)
				fList->AddRow(row, fList->CountRows(NULL), NULL);
		});
		oneByOne = Rows();
		Refill({{"m", "first"}}, false);
		WithLock(fWindow, [&] {
			BRow* elsewhere = fList->RowAt(0, NULL);
			std::vector<BRow*> rows = {new NearRow("q", "added"), NULL,
									   new NearRow("b", "added"), elsewhere,
									   new NearRow("z", "added"), new NearRow("a", "added")};
			fList->AddRows(rows.data(), (int32)rows.size());
			EXPECT_EQ(fList->CountRows(NULL), 5);
			fList->AddRows(NULL, 3);
			fList->AddRows(rows.data(), 0);
		});
		EXPECT_EQ(Rows(), oneByOne);
		EXPECT_EQ(oneByOne.size(), 5u);
		if (sorted) {
			EXPECT_EQ(oneByOne.front()[0], "a");
			EXPECT_EQ(oneByOne.back()[0], "z");
		} else {
			EXPECT_EQ(oneByOne.front()[0], "m");
			EXPECT_EQ(oneByOne.back()[0], "a");
		}
		ASSERT_TRUE(fWindow->Lock());
		fWindow->Quit();
		fWindow = NULL;
	}
}

} // namespace
