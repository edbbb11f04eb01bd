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

} // namespace
