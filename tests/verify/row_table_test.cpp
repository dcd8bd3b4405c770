// A row table's search by key: the first unmatched entry whose key fields
// equal the record's, whatever the table held when its keys were last
// indexed, and the rows' own order among entries whose keys are alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verify/RecordCheck.h"

namespace verify {
namespace {

// Entries of 12 characters: a key of two fields (0-3 and 6-7) among others,
// the match flag at 11.
constexpr RowShape kShape{"TST", 11, 12, 11};
constexpr Field kKey[] = {{"k1", 0, 4}, {"k2", 6, 2}};
constexpr Field kOtherKey[] = {{"k3", 4, 2}};

std::string Row(std::string_view text) {
  std::string row(text);
  row.resize(kShape.kept, ' ');
  return row;
}

TEST(RowTable, FindsTheFirstUnmatchedEntryWithTheRecordsKey) {
  RowTable table(kShape);
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAAxxBB")), 0u);  // an empty table
  for (const char* row : {"AAAAxxBB", "AAAAyyCC", "AAAAzzBB", "DDDDxxBB"}) table.Add(Row(row), {});
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAA--BB")), 1u);
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAA--CC")), 2u);
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAB--BB")), 0u);
  // A matched entry is passed; the next alike one is found; none is left.
  table.SetFlag(1, kMatchedIdentical);
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAA--BB")), 3u);
  table.SetFlag(3, kMatchedDiffering);
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAA--BB")), 0u);
  // A row added after a search is found, and so is one under another key.
  table.Add(Row("AAAAwwBB"), {});
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAA--BB")), 5u);
  EXPECT_EQ(table.FindByKey(kOtherKey, Row("----zz")), 0u);  // entry 3 is matched
  EXPECT_EQ(table.FindByKey(kOtherKey, Row("----yy")), 2u);
  EXPECT_EQ(table.FindByKey(kKey, Row("DDDD--BB")), 4u);
  // No key: the first unmatched entry.
  EXPECT_EQ(table.FindByKey({}, Row("")), 2u);
  // An emptied table holds nothing of its rows before.
  table.Clear();
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAA--BB")), 0u);
  table.Add(Row("AAAAxxBB"), {});
  EXPECT_EQ(table.FindByKey(kKey, Row("AAAA--BB")), 1u);
}

}  // namespace
}  // namespace verify
