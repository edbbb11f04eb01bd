// Feeds arbitrary bytes to the flattened-message reader and to Unflatten: both must refuse
// the same bytes with the same status, or agree on every field, its order, type, count and
// first string, nested messages included, and no view may point outside the bytes. The
// language manager's label table, built through the reader, must answer for every name as
// FindString does.

#include <FlatMessageCompare.h>
#include <LabelTableCompare.h>

#include <cstdlib>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (!test::ReaderDiffersFromUnflatten(data, size).empty())
		abort();
	BPrivate::LabelTable table;
	if (!test::LabelTableDiffersFromFindString(table, data, size).empty())
		abort();
	return 0;
}
