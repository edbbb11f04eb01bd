// Languages as gettext catalogs: the entries as msgcat lays them out, the header, and the
// way back, also from catalogs that other tools wrote.

#include <PoCatalog.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns language tables into gettext catalogs with WritePoCatalog and back with ReadPoCatalog.
// This function supplies the header for the writing tests, with a fixed date so that the text can
// be predicted. Layout compares single entries, cut out by Entries(), with the exact expected
// text, and the round trip checks that a difficult table survives both directions. Reading and
// Broken take hand-written catalogs instead: the first checks the resulting table, the second the
// line number in the error. The last test covers the language code derived from a name.
PoCatalogHeader
French()
{
	PoCatalogHeader header;
	header.project = "App";
	header.revisionDate = "2026-01-31 12:00+0000";
	header.language = "fr";
	header.generator = "corvax-lang test";
	header.languageName = "French";
	header.hasSlot = true;
	header.slot = 3;
	return header;
}

// The catalog's entries after the header, each as written.
std::vector<std::string>
Entries(const std::string& catalog)
{
	std::vector<std::string> entries;
	// The first blank line ends the header, so the search starts there.
	size_t start = catalog.find("\n\n");
	while (start != std::string::npos) {
		start += 2;
		size_t end = catalog.find("\n\n", start);
		// The length takes in the entry's own line feed but not the blank line. In "H\n\nA\n\nB\n"
		// the first entry starts at 3, the next separator is at 4, and 4 - 3 + 1 = 2 characters
		// give "A\n". The last entry has no separator after it and runs to the end.
		entries.push_back(
			catalog.substr(start, end == std::string::npos ? std::string::npos : end - start + 1));
		start = end;
	}
	return entries;
}

// One entry: its label and reference label, and the entry as msgcat writes it.
struct LayoutCase {
	const char* name;
	const char* label;
	const char* reference;
	const char* written;
};

void
PrintTo(const LayoutCase& c, std::ostream* out)
{
	*out << c.name;
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// The item becomes msgctxt, the reference label msgid and the label msgstr. A "TRANSLATE:" mark on
// the label turns into the fuzzy flag, a mark on the reference is dropped, and an empty reference
// falls back to the item. Where line feeds at the ends differ, the msgid is adjusted and never the
// label: "\n\nOpen\n" beside "Ouvrir" is written as "Open".
TEST_P(Layout, AsMsgcatWritesIt)
{
	const LayoutCase& c = GetParam();
	LanguageEntryList table = {{"ITEM", c.label}};
	LanguageEntryList reference = {{"ITEM", c.reference}};
	std::string catalog;
	ASSERT_EQ(WritePoCatalog(table, &reference, French(), &catalog, NULL), B_OK);
	std::vector<std::string> entries = Entries(catalog);
	ASSERT_EQ(entries.size(), 1u);
	// The whole entry is compared, so line breaks count too. In FitsExactlyOnOneLine both texts
	// are equally long, but "msgstr" is one character longer than "msgid", so the label alone
	// moves to a line of its own.
	EXPECT_EQ(entries[0], c.written);
}

// The expected texts are what msgcat 0.21 writes for the same entries.
INSTANTIATE_TEST_SUITE_P(
	Entries, Layout,
	::testing::Values(
		LayoutCase{"Short", "Ouvrir", "Open",
				   "msgctxt \"ITEM\"\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n"},
		LayoutCase{"Unfinished", "TRANSLATE:Open", "Open",
				   "#, fuzzy\nmsgctxt \"ITEM\"\nmsgid \"Open\"\nmsgstr \"Open\"\n"},
		LayoutCase{"EmptyReferenceGivesTheItem", "x", "",
				   "msgctxt \"ITEM\"\nmsgid \"ITEM\"\nmsgstr \"x\"\n"},
		LayoutCase{"UnfinishedReferenceLosesItsMark", "", "TRANSLATE:Quit",
				   "msgctxt \"ITEM\"\nmsgid \"Quit\"\nmsgstr \"\"\n"},
		LayoutCase{
			"LongWrappedAtBlanks",
			"Le renard brun rapide saute par-dessus le chien paresseux, puis il saute encore "
			"une fois.",
			"The quick brown fox jumps over the lazy dog, and then it jumps over the lazy "
			"dog once more.",
			"msgctxt \"ITEM\"\nmsgid \"\"\n"
			"\"The quick brown fox jumps over the lazy dog, and then it jumps over the lazy \"\n"
			"\"dog once more.\"\nmsgstr \"\"\n"
			"\"Le renard brun rapide saute par-dessus le chien paresseux, puis il saute \"\n"
			"\"encore une fois.\"\n"},
		LayoutCase{"InnerLineFeeds", "Première ligne\nDeuxième ligne\n",
				   "First line\nSecond line\n",
				   "msgctxt \"ITEM\"\nmsgid \"\"\n\"First line\\n\"\n\"Second line\\n\"\n"
				   "msgstr \"\"\n\"Première ligne\\n\"\n\"Deuxième ligne\\n\"\n"},
		// msgfmt --check wants both to begin and end alike; the label stays as it is.
		LayoutCase{"MsgidFollowsTheLabelsLineFeeds", "\nOuvrir\n", "Open",
				   "msgctxt \"ITEM\"\nmsgid \"\"\n\"\\n\"\n\"Open\\n\"\nmsgstr \"\"\n\"\\n\"\n"
				   "\"Ouvrir\\n\"\n"},
		LayoutCase{"MsgidLosesLineFeedsTheLabelLacks", "Ouvrir", "\n\nOpen\n",
				   "msgctxt \"ITEM\"\nmsgid \"Open\"\nmsgstr \"Ouvrir\"\n"},
		LayoutCase{
			"FitsExactlyOnOneLine",
			"1234567890123456789012345678901234567890123456789012345678901234567890 1",
			"123456789012345678901234567890123456789012345678901234567890123456789012",
			"msgctxt \"ITEM\"\n"
			"msgid \"123456789012345678901234567890123456789012345678901234567890123456789012\"\n"
			"msgstr \"\"\n"
			"\"1234567890123456789012345678901234567890123456789012345678901234567890 1\"\n"},
		LayoutCase{
			"WideCharactersCountTwice", "x",
			"日本語のテキストはとても長いので、行を折り返す必要があります。日本語のテキ"
			"ストはとても長いので、行を折り返す必要があります。",
			"msgctxt \"ITEM\"\nmsgid \"\"\n"
			"\"日本語のテキストはとても長いので、行を折り返す必要があります。日本語のテキス\"\n"
			"\"トはとても長いので、行を折り返す必要があります。\"\nmsgstr \"x\"\n"},
		LayoutCase{
			"EscapesAndAnUnbreakableWord",
			"NoSpacesAtAllInThisVeryLongWordThatCannotBeBrokenAnywhereBecauseItHasNoBreakOp"
			"portunities",
			"Tab\there \"quoted\" back\\slash and a very long tail that goes on and on past "
			"the edge",
			"msgctxt \"ITEM\"\nmsgid \"\"\n"
			"\"Tab\\there \\\"quoted\\\" back\\\\slash and a very long tail that goes on and "
			"on \"\n\"past the edge\"\n"
			"msgstr \"NoSpacesAtAllInThisVeryLongWordThatCannotBeBrokenAnywhereBecauseItHasNo"
			"BreakOpportunities\"\n"}),
	[](const ::testing::TestParamInfo<LayoutCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

TEST(PoCatalogHeader, CarriesNameAndSlot)
{
	std::string catalog;
	// An empty table without a reference still gives a catalog that consists of the header.
	ASSERT_EQ(WritePoCatalog({}, NULL, French(), &catalog, NULL), B_OK);
	EXPECT_NE(catalog.find("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: App\\n\"\n"
						   "\"PO-Revision-Date: 2026-01-31 12:00+0000\\n\"\n"),
			  std::string::npos);
	EXPECT_NE(catalog.find("\"Language: fr\\n\"\n"), std::string::npos);
	EXPECT_NE(catalog.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos);
	// Gettext has no fields for the language's name and slot, so they travel in two X- fields of
	// the header and are read back from there below.
	EXPECT_NE(catalog.find("\"X-Corvax-Language-Name: French\\n\"\n"
						   "\"X-Corvax-Language-Slot: 3\\n\"\n"),
			  std::string::npos);

	LanguageEntryList table;
	PoCatalogHeader header;
	ASSERT_EQ(ReadPoCatalog(catalog.data(), catalog.size(), &table, &header, NULL), B_OK);
	// The header is itself an entry with an empty msgid, and it must not end up in the table.
	EXPECT_TRUE(table.empty());
	EXPECT_EQ(header.languageName, "French");
	EXPECT_TRUE(header.hasSlot);
	EXPECT_EQ(header.slot, 3);
	EXPECT_EQ(header.language, "fr");
	EXPECT_EQ(header.project, "App");
}

TEST(PoCatalogHeader, NameOnOneLineOnly)
{
	PoCatalogHeader header = French();
	// Each header field takes one line, so a line feed in the name would end the field early and
	// make "lines" look like a field of its own. The writer refuses the name instead.
	header.languageName = "Two\nlines";
	std::string catalog;
	std::string error;
	EXPECT_EQ(WritePoCatalog({}, NULL, header, &catalog, &error), B_BAD_DATA);
	EXPECT_FALSE(error.empty());
}

// Tables that must come back exactly: order, repeated items, every kind of text.
TEST(PoCatalogRoundTrip, SameTableBack)
{
	// "TWICE_MARKED" loses one mark to the fuzzy flag and keeps the other in its text, so reading
	// adds back exactly one. The entry with an empty item must not be mistaken for the header, and
	// the second "OPEN" must not be merged with the first.
	LanguageEntryList table = {
		{"OPEN", "Ouvrir"},
		{"EMPTY", ""},
		{"MARKED", "TRANSLATE:Quitter"},
		{"MARK_ONLY", "TRANSLATE:"},
		{"TWICE_MARKED", "TRANSLATE:TRANSLATE:x"},
		{"ESCAPES", "tab\t \"quote\" \\ cr\r bell\a vt\v ff\f bs\b\nline\n"},
		{"CONTROL", std::string("\x01\x1f\x7f")},
		{"UNICODE", "Größe – 日本語 – 🙂"},
		{"LONG", std::string(300, 'a') + " " + std::string(100, 'b')},
		{"OPEN", "repeated item"},
		{"", "empty item"},
		{"with space \"and quotes\"", "v"},
	};
	// Most items have no reference label. That cannot change the result, since an item is read
	// from msgctxt and the msgid is not needed for it.
	LanguageEntryList reference = {{"OPEN", "Open"}, {"ESCAPES", "Escapes\n"}};
	std::string catalog;
	ASSERT_EQ(WritePoCatalog(table, &reference, French(), &catalog, NULL), B_OK);
	LanguageEntryList back;
	std::string error;
	ASSERT_EQ(ReadPoCatalog(catalog.data(), catalog.size(), &back, NULL, &error), B_OK) << error;
	EXPECT_EQ(back, table);
}

TEST(PoCatalogWriter, RefusesTextThatIsNotUTF8)
{
	std::string catalog;
	std::string error;
	// The single byte E9 is an é in Latin-1 but begins a longer sequence in UTF-8 that never
	// follows here.
	LanguageEntryList table = {{"LATIN1", "caf\xE9"}};
	EXPECT_EQ(WritePoCatalog(table, NULL, French(), &catalog, &error), B_BAD_DATA);
	// The error names the item, so the user can find the label that has to be changed.
	EXPECT_NE(error.find("LATIN1"), std::string::npos);
	EXPECT_TRUE(catalog.empty());
}

// Catalogs of other tools: what their entries give.
struct ReadCase {
	const char* name;
	const char* catalog;
	LanguageEntryList table;
};

void
PrintTo(const ReadCase& c, std::ostream* out)
{
	*out << c.name;
}

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, GivesTheTable)
{
	const ReadCase& c = GetParam();
	// The reader takes a pointer and a length. The length comes from the C string, so a case
	// cannot contain a zero byte.
	std::string text(c.catalog);
	LanguageEntryList table;
	std::string error;
	ASSERT_EQ(ReadPoCatalog(text.data(), text.size(), &table, NULL, &error), B_OK) << error;
	EXPECT_EQ(table, c.table);
}

// A fuzzy entry comes back with the "TRANSLATE:" mark, and an obsolete entry is dropped together
// with its flag. Of plural forms msgstr[0] is used. In the escapes, octal 101 is 65, an A, and
// hexadecimal 42 is 66, a B. The Latin-1 byte E9 is converted as the header's charset asks and
// becomes the two UTF-8 bytes C3 A9.
INSTANTIATE_TEST_SUITE_P(
	Catalogs, Reading,
	::testing::Values(
		ReadCase{"Empty", "", {}},
		ReadCase{"HeaderOnly",
				 "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n",
				 {}},
		ReadCase{"ContinuedStrings",
				 "msgctxt \"A\"\nmsgid \"\"\n\"x\"\nmsgstr \"\"\n\"one \"\n\"two\"\n",
				 {{"A", "one two"}}},
		ReadCase{"WithoutContextTheMsgidIsTheItem",
				 "msgid \"Open\"\nmsgstr \"Ouvrir\"\n",
				 {{"Open", "Ouvrir"}}},
		ReadCase{"FuzzyAmongOtherFlags",
				 "#, c-format, fuzzy\nmsgctxt \"A\"\nmsgid \"x\"\nmsgstr \"y\"\n",
				 {{"A", "TRANSLATE:y"}}},
		ReadCase{"FlagsOfAnObsoleteEntryStayWithIt",
				 "#, fuzzy\n#~ msgctxt \"OLD\"\n#~ msgid \"o\"\n#~ msgstr \"p\"\n\n"
				 "msgctxt \"A\"\nmsgid \"x\"\nmsgstr \"y\"\n",
				 {{"A", "y"}}},
		ReadCase{"PreviousStringsAndComments",
				 "# translator\n#. extracted\n#: file.c:1\n#, fuzzy\n#| msgctxt \"A\"\n"
				 "#| msgid \"old\"\nmsgctxt \"A\"\nmsgid \"new\"\nmsgstr \"neu\"\n",
				 {{"A", "TRANSLATE:neu"}}},
		ReadCase{"PluralTakesTheFirstForm",
				 "msgctxt \"N\"\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
				 "msgstr[0] \"%d fichier\"\nmsgstr[1] \"%d fichiers\"\n",
				 {{"N", "%d fichier"}}},
		ReadCase{"CarriageReturnsAndByteOrderMark",
				 "\xEF\xBB\xBFmsgctxt \"A\"\r\nmsgid \"x\"\r\nmsgstr \"y\"\r\n",
				 {{"A", "y"}}},
		ReadCase{"OctalAndHexadecimalEscapes",
				 "msgctxt \"A\"\nmsgid \"x\"\nmsgstr \"\\101\\x42\\'\"\n",
				 {{"A", "AB'"}}},
		ReadCase{"Latin1Converted",
				 "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
				 "msgctxt \"A\"\nmsgid \"x\"\nmsgstr \"caf\xE9\"\n",
				 {{"A", "caf\xC3\xA9"}}},
		ReadCase{"RepeatedItemsKept",
				 "msgctxt \"A\"\nmsgid \"x\"\nmsgstr \"1\"\n\nmsgctxt \"A\"\nmsgid \"y\"\nmsgstr "
				 "\"2\"\n",
				 {{"A", "1"}, {"A", "2"}}}),
	[](const ::testing::TestParamInfo<ReadCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

struct BrokenCase {
	const char* name;
	const char* catalog;
	const char* line;
};

void
PrintTo(const BrokenCase& c, std::ostream* out)
{
	*out << c.name;
}

class Broken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(Broken, SaysWhichLine)
{
	const BrokenCase& c = GetParam();
	std::string text(c.catalog);
	// The old entry must be gone after the failure, so a caller never sees stale or half-read
	// entries.
	LanguageEntryList table = {{"left", "over"}};
	std::string error;
	EXPECT_EQ(ReadPoCatalog(text.data(), text.size(), &table, NULL, &error), B_BAD_DATA);
	// Compares just the first characters of the error; the wording after the line number is free
	// to change.
	EXPECT_EQ(error.compare(0, strlen(c.line), c.line), 0) << error;
	EXPECT_TRUE(table.empty());
}

INSTANTIATE_TEST_SUITE_P(
	Catalogs, Broken,
	::testing::Values(
		BrokenCase{"UnclosedString", "msgctxt \"A\"\nmsgid \"x\nmsgstr \"y\"\n", "line 2:"},
		BrokenCase{"UnknownEscape", "msgid \"x\"\nmsgstr \"\\q\"\n", "line 2:"},
		BrokenCase{"UnknownKeyword", "msgid \"x\"\nmsgstring \"y\"\n", "line 2:"},
		BrokenCase{"MsgstrWithoutMsgid", "msgstr \"y\"\n", "line 1:"},
		BrokenCase{"EntryWithoutMsgstr", "msgid \"x\"\n\nmsgid \"y\"\nmsgstr \"z\"\n", "line 3:"},
		BrokenCase{"TextAfterTheString", "msgid \"x\" y\nmsgstr \"z\"\n", "line 1:"},
		BrokenCase{"StringOfNoKeyword", "\"x\"\n", "line 1:"},
		BrokenCase{"TruncatedAfterBackslash", "msgid \"x\\", "line 1:"},
		BrokenCase{"PluralFormsOutOfOrder", "msgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[1] \"y\"\n",
				   "line 3:"}),
	[](const ::testing::TestParamInfo<BrokenCase>& caseInfo) {
		return std::string(caseInfo.param.name);
	});

// Language names are accepted in English or in the language itself. A code passes through, with a
// dash turned into an underscore, and an unknown or empty name gives an empty string instead of a
// guess.
TEST(PoLanguageCode, FromTheName)
{
	EXPECT_EQ(PoLanguageCode("French"), "fr");
	EXPECT_EQ(PoLanguageCode("Deutsch"), "de");
	EXPECT_EQ(PoLanguageCode("Español"), "es");
	EXPECT_EQ(PoLanguageCode("pt_BR"), "pt_BR");
	EXPECT_EQ(PoLanguageCode("pt-BR"), "pt_BR");
	EXPECT_EQ(PoLanguageCode("fr"), "fr");
	EXPECT_EQ(PoLanguageCode("Klingon"), "");
	EXPECT_EQ(PoLanguageCode(""), "");
}

} // namespace
