// The index of values by hash against a plain map, under hashes that crowd the same slots,
// share one fingerprint or wrap around the end of the table: every value is found where
// the map has it, and nothing is found that the map does not hold.

#include <HashIndex.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

struct Value {
	uint32 key;
	uint32 payload;
};

typedef BHashIndex<Value> Index;

// How the test hashes a key: the index must be right whatever the hashes are, only
// slower with bad ones.
struct HashCase {
	const char* name;
	uint32 (*hash)(uint32 key);
};

void
PrintTo(const HashCase& c, std::ostream* os)
{
	*os << c.name;
}

uint32
Mixed(uint32 key)
{
	uint64 x = ((uint64)key + 1) * 0x9E3779B97F4A7C15ULL;
	x ^= x >> 29;
	x *= 0xBF58476D1CE4E5B9ULL;
	return (uint32)(x >> 32);
}

// All keys start their probe at one of four slots.
uint32
Crowded(uint32 key)
{
	return (Mixed(key) & 0xFFFF0000u) | (key & 3);
}

// Every key has the same fingerprint: only the values themselves tell keys apart.
uint32
OneFingerprint(uint32 key)
{
	return 0x7E000000u | (Mixed(key) & 0x01FFFFFFu);
}

// Homes in the last slots of any table, so that probes wrap around to the first.
uint32
AtTheEnd(uint32 key)
{
	return (Mixed(key) & 0xFFFF0000u) | 0xFFF8u | (key & 7);
}

class HashIndexModelTest : public testing::TestWithParam<HashCase> {
protected:
	uint32 Hash(uint32 key) const { return GetParam().hash(key); }

	size_t Find(const Index& index, uint32 key, size_t* freeSlot = NULL) const
	{
		return index.Find(
			Hash(key), [key](const Value& value) { return value.key == key; }, freeSlot);
	}

	// Everything the map holds is found with its payload, and a key it lacks is not.
	void ExpectSame(const Index& index, const std::map<uint32, uint32>& model, uint32 keys)
	{
		ASSERT_EQ(index.CountValues(), model.size());
		for (uint32 key = 0; key < keys; key++) {
			size_t slot = Find(index, key);
			auto found = model.find(key);
			if (found == model.end()) {
				EXPECT_EQ(slot, Index::kNoSlot) << "key " << key;
			} else {
				ASSERT_NE(slot, Index::kNoSlot) << "key " << key;
				EXPECT_EQ(index.ValueAt(slot).payload, found->second) << "key " << key;
			}
		}
	}
};

// Random adds and removals, growing as it fills, checked against the map after each round.
TEST_P(HashIndexModelTest, AgreesWithAMapThroughAddsRemovalsAndGrowth)
{
	const uint32 kKeys = 3000;
	auto hashOf = [this](const Value& value) { return Hash(value.key); };
	Index index;
	ASSERT_EQ(index.Reset(0), B_OK);
	std::map<uint32, uint32> model;
	std::mt19937 random(11);
	for (int round = 0; round < 30; round++) {
		for (int step = 0; step < 400; step++) {
			uint32 key = random() % kKeys;
			size_t freeSlot;
			size_t slot = Find(index, key, &freeSlot);
			if (random() % 3 != 0) {
				if (slot != Index::kNoSlot)
					continue;
				uint32 payload = random();
				if (!index.HasRoomFor(index.CountValues() + 1)) {
					ASSERT_EQ(index.Grow(index.CountValues() + 1, hashOf), B_OK);
					slot = Find(index, key, &freeSlot);
				}
				ASSERT_NE(freeSlot, Index::kNoSlot);
				index.PutValue(freeSlot, Hash(key), Value{key, payload});
				model[key] = payload;
			} else if (slot != Index::kNoSlot) {
				index.RemoveAt(slot, hashOf);
				model.erase(key);
			}
		}
		ExpectSame(index, model, kKeys);
	}

	size_t visited = 0;
	index.ForEachValue([&](Value& value) {
		visited++;
		EXPECT_EQ(model.count(value.key), 1u) << value.key;
	});
	EXPECT_EQ(visited, model.size());
}

// Filled to the growth rule's limit, every probe still ends, and removing values from the
// middle of long runs leaves every other one reachable.
TEST_P(HashIndexModelTest, FullToTheRuleAndEmptiedFromTheMiddle)
{
	const uint32 kKeys = 1000;
	Index index;
	ASSERT_EQ(index.Reset(kKeys), B_OK);
	size_t slots = index.CountSlots();
	uint32 fill = (uint32)(slots / 2);
	ASSERT_GE(fill, kKeys);
	std::map<uint32, uint32> model;
	for (uint32 key = 0; key < fill; key++) {
		ASSERT_TRUE(index.HasRoomFor(index.CountValues() + 1));
		index.AddValue(Hash(key), Value{key, key * 7});
		model[key] = key * 7;
	}
	EXPECT_FALSE(index.HasRoomFor(index.CountValues() + 1));
	ExpectSame(index, model, fill + 100);

	auto hashOf = [this](const Value& value) { return Hash(value.key); };
	for (uint32 key = 1; key < fill; key += 3) {
		size_t slot = Find(index, key);
		ASSERT_NE(slot, Index::kNoSlot) << key;
		index.RemoveAt(slot, hashOf);
		model.erase(key);
	}
	ExpectSame(index, model, fill + 100);
}

INSTANTIATE_TEST_SUITE_P(Hashes, HashIndexModelTest,
						 testing::Values(HashCase{"Mixed", Mixed}, HashCase{"Crowded", Crowded},
										 HashCase{"OneFingerprint", OneFingerprint},
										 HashCase{"AtTheEnd", AtTheEnd}),
						 [](const testing::TestParamInfo<HashCase>& caseInfo) {
							 return std::string(caseInfo.param.name);
						 });

TEST(HashIndexTest, GrowthRuleKeepsHalfTheSlotsFree)
{
	const struct {
		size_t count;
		size_t slots;
	} kCases[] = {{0, 16},        {8, 16},         {9, 32},         {16, 32},        {17, 64},
				  {10000, 32768}, {65536, 131072}, {65537, 262144}, {100000, 262144}};
	for (const auto& c : kCases)
		EXPECT_EQ(Index::SlotsFor(c.count), c.slots) << c.count;
	EXPECT_EQ(Index::SlotsFor(SIZE_MAX / 2), 0u);
	Index index;
	EXPECT_EQ(index.Reset(SIZE_MAX / 2), B_NO_MEMORY);
}

// An index let fill up to seven eighths: the rule gives it half the slots for a count just
// over a power of two, and full to it (the longest runs there can be), with every hash case
// crowding it, each value is found and each missing key is not, also after removals from
// the middle of the runs.
TEST(HashIndexTest, SevenEighthsFullAgreesWithAMap)
{
	typedef BHashIndex<Value, 7> FullerIndex;
	EXPECT_EQ(FullerIndex::SlotsFor(100000), 131072u);
	EXPECT_EQ(FullerIndex::SlotsFor(14), 16u);
	EXPECT_EQ(FullerIndex::SlotsFor(15), 32u);
	for (HashCase hashCase :
		 {HashCase{"Mixed", Mixed}, HashCase{"Crowded", Crowded},
		  HashCase{"OneFingerprint", OneFingerprint}, HashCase{"AtTheEnd", AtTheEnd}}) {
		SCOPED_TRACE(hashCase.name);
		auto hashOf = [&](const Value& value) { return hashCase.hash(value.key); };
		auto find = [&](const FullerIndex& index, uint32 key) {
			return index.Find(hashCase.hash(key),
							  [key](const Value& value) { return value.key == key; });
		};
		FullerIndex index;
		ASSERT_EQ(index.Reset(1000), B_OK);
		uint32 fill = (uint32)(index.CountSlots() / 8 * 7);
		std::map<uint32, uint32> model;
		for (uint32 key = 0; key < fill; key++) {
			ASSERT_TRUE(index.HasRoomFor(index.CountValues() + 1));
			index.AddValue(hashCase.hash(key), Value{key, key * 3});
			model[key] = key * 3;
		}
		EXPECT_FALSE(index.HasRoomFor(index.CountValues() + 1));
		for (uint32 key = 1; key < fill; key += 3) {
			size_t slot = find(index, key);
			ASSERT_NE(slot, FullerIndex::kNoSlot) << key;
			index.RemoveAt(slot, hashOf);
			model.erase(key);
		}
		ASSERT_EQ(index.CountValues(), model.size());
		for (uint32 key = 0; key < fill + 100; key++) {
			size_t slot = find(index, key);
			auto found = model.find(key);
			if (found == model.end()) {
				ASSERT_EQ(slot, FullerIndex::kNoSlot) << key;
			} else {
				ASSERT_NE(slot, FullerIndex::kNoSlot) << key;
				ASSERT_EQ(index.ValueAt(slot).payload, found->second) << key;
			}
		}
	}
}

TEST(HashIndexTest, AnIndexNeverSizedFindsNothingAndOffersNoSlot)
{
	Index index;
	size_t freeSlot = 0;
	EXPECT_EQ(index.Find(
				  Mixed(1), [](const Value&) { return true; }, &freeSlot),
			  Index::kNoSlot);
	EXPECT_EQ(freeSlot, Index::kNoSlot);
	EXPECT_FALSE(index.HasRoomFor(1));
	index.Prefetch(Mixed(1));
}

// A block of about the right size is used again, one far too large is given back, and
// a copy holds the same values in a block of its own.
TEST(HashIndexTest, ResetKeepsARightSizedBlockAndCopiesStandAlone)
{
	Index index;
	ASSERT_EQ(index.Reset(1000), B_OK);
	for (uint32 key = 0; key < 1000; key++)
		index.AddValue(Mixed(key), Value{key, key});
	size_t slots = index.CountSlots();

	Index copy(index);
	ASSERT_EQ(index.Reset(900), B_OK);
	EXPECT_EQ(index.CountSlots(), slots);
	EXPECT_EQ(index.CountValues(), 0u);
	EXPECT_EQ(index.Find(Mixed(5), [](const Value& value) { return value.key == 5; }),
			  Index::kNoSlot);
	ASSERT_EQ(index.Reset(10), B_OK);
	EXPECT_LT(index.CountSlots(), slots);

	EXPECT_EQ(copy.CountValues(), 1000u);
	for (uint32 key = 0; key < 1000; key++) {
		size_t slot = copy.Find(Mixed(key), [key](const Value& value) { return value.key == key; });
		ASSERT_NE(slot, Index::kNoSlot) << key;
		EXPECT_EQ(copy.ValueAt(slot).payload, key);
	}
}

} // namespace
