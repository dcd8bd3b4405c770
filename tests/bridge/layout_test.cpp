// The bridge request record and the exchange block header against their
// documented positions.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "bridge/ExchangeBlock.h"
#include "bridge/RequestRecord.h"

namespace {

using batchrt::Field;

// Pairs a field constant with its position and width written out as plain numbers, so the
// constants are checked against independent figures and not against each other.
struct Documented {
  Field field;
  std::size_t offset;
  std::size_t width;
};

// Each row is checked with EXPECT, so one misplaced field does not hide the ones behind it.
void ExpectAt(const std::vector<Documented>& table) {
  for (const Documented& d : table) {
    // All rows fail on the same two lines below; the trace puts the field's name into the message.
    SCOPED_TRACE(std::string(d.field.name));
    EXPECT_EQ(d.field.offset, d.offset);
    EXPECT_EQ(d.field.width, d.width);
  }
}

// Offsets count from zero. The last row overlaps others on purpose: 171 bytes from 991 end at
// 1161, which takes in kKeyId and the first 162 bytes of kKeys.
TEST(RequestRecordLayout, FieldsLieAtTheirDocumentedPositions) {
  using namespace bridge::request;
  ExpectAt({
      {kTransId, 0, 9},       {kOperation, 9, 1},   {kEntity, 10, 3},     {kCallMode, 13, 1},
      {kQualifier, 14, 1},    {kMergeOption, 15, 1}, {kYnFlag, 16, 1},    {kConnState, 17, 1},
      {kDbName, 18, 8},       {kData, 26, 816},     {kReturnCode, 842, 9}, {kCallerArea, 851, 78},
      {kErrorList, 929, 60},  {kStatus, 989, 2},    {kKeyId, 991, 9},     {kKeys, 1000, 493},
      {kOpenClearedKeys, 991, 171},
  });
}

// The table above would accept a gap between two fields; here each field must start exactly where
// the one before it ended. kOpenClearedKeys stays out because it overlaps kKeyId and kKeys.
TEST(RequestRecordLayout, FieldsFollowOneAnotherToTheRecordsEnd) {
  using namespace bridge::request;
  const std::array<Field, 16> inOrder = {kTransId, kOperation, kEntity, kCallMode, kQualifier, kMergeOption,
                                         kYnFlag, kConnState, kDbName, kData, kReturnCode, kCallerArea,
                                         kErrorList, kStatus, kKeyId, kKeys};
  std::size_t next = 0;
  for (const Field& f : inOrder) {
    EXPECT_EQ(f.offset, next) << f.name;
    next = f.offset + f.width;
  }
  // The last field closes the record: kKeys starts at 1000 and is 493 wide, which gives 1493.
  EXPECT_EQ(next, bridge::kRequestRecordSize);
  EXPECT_EQ(bridge::kRequestRecordSize, 1493u);
}

// Offsets count from the start of the record, not of the key area. The children ranges overlap the
// single entries: kSorChildren, 1023 to 1026, is exactly kSphContinuation.
TEST(RequestRecordLayout, KeyAreaEntriesLieAtTheirDocumentedPositions) {
  using namespace bridge::request;
  ExpectAt({
      {kHstContinuation, 1000, 4}, {kSstNoticeId, 1004, 9},     {kSssContinuation, 1013, 4},
      {kSngContinuation, 1017, 4}, {kSorContinuation, 1021, 2}, {kSphContinuation, 1023, 4},
      {kSpfContinuation, 1027, 2}, {kSbmContinuation, 1029, 9}, {kSgrContinuation, 1038, 9},
      {kAstContinuation, 1047, 28}, {kSemContinuation, 1075, 4}, {kScoContinuation, 1079, 12},
      {kScoKeyPart, 1091, 1},      {kSasContinuation, 1092, 4}, {kEstContinuation, 1096, 4},
      {kEstNoticeId, 1104, 9},     {kEanContinuation, 1113, 9}, {kEelContinuation, 1122, 4},
      {kEelKeyPart, 1126, 1},      {kEaeContinuation, 1127, 4}, {kEaeKeyPart, 1131, 1},
      {kEgrContinuation, 1132, 9}, {kEemContinuation, 1141, 4}, {kEcoContinuation, 1145, 12},
      {kEcoKeyPart, 1157, 1},      {kEasContinuation, 1158, 4}, {kWindowFrequency, 1378, 9},
      {kWindowCount, 1432, 4},
      // Children emptied with their parent: SST 1004-1103, SOR 1023-1026,
      // SBM 1029-1103, EAN 1113-1161.
      {kSstChildren, 1004, 100},   {kSorChildren, 1023, 4},     {kSbmChildren, 1029, 75},
      {kEanChildren, 1113, 49},
  });
}

// The header takes 57 bytes, and the data area of 56660 behind it brings the block to 56717.
TEST(ExchangeBlockLayout, HeaderFieldsLieAtTheirDocumentedPositions) {
  using namespace bridge::block;
  ExpectAt({
      {kNoticeId, 0, 9}, {kOperation, 9, 1},  {kTable, 10, 10},     {kVia, 20, 1},
      {kKeyOption, 21, 1}, {kMerge, 22, 1},   {kConnectId, 23, 9},  {kDataSource, 32, 8},
      {kReturnCode, 40, 4}, {kSqlState, 44, 9}, {kRowCount, 53, 4}, {kData, 57, 56660},
  });
  EXPECT_EQ(bridge::kBlockSize, 56717u);
}

// The byte order is fixed whatever the host's own is, and -2 becomes FE FF in two's complement.
// Reading four bytes from offset 3 would need bytes 3 to 6 of a six-byte row, so it must throw.
TEST(ExchangeBlockLayout, IntegersAreStoredLeastSignificantByteFirst) {
  std::array<char, 6> row{};
  bridge::PutInt32(row, 0, 0x11223344);
  bridge::PutInt16(row, 4, -2);
  EXPECT_EQ(std::string(row.data(), 6), std::string("\x44\x33\x22\x11\xFE\xFF", 6));
  EXPECT_EQ(bridge::GetInt32(row, 0), 0x11223344);
  EXPECT_EQ(bridge::GetInt16(row, 4), -2);
  EXPECT_THROW(bridge::GetInt32(row, 3), std::out_of_range);
}

// The set drops duplicates, so a size of 29 also proves that no code is listed twice. Lower case,
// blanks and a mere prefix such as "SM" are refused.
TEST(EntityCodes, AcceptsTheTwentyNineCodesOnly) {
  const std::set<std::string_view> codes(bridge::kEntityCodes.begin(), bridge::kEntityCodes.end());
  EXPECT_EQ(codes.size(), 29u);
  for (std::string_view code : {"TRA", "HST", "SMC", "PEL", "AID", "EAE"}) EXPECT_TRUE(bridge::IsEntityCode(code));
  for (std::string_view code : {"XXX", "tra", "   ", "SM"}) EXPECT_FALSE(bridge::IsEntityCode(code)) << code;
}

// Each character of the answer is one qualifier, and a leading blank counts as one too. EAS has
// "BGAT" under option 'N' but only "BG" under 'P'. SBM answers with no value at all, which is not
// the same as an empty string.
TEST(EntityCodes, QualifiersPerEntityFollowTheMergeOptionForAssignments) {
  EXPECT_EQ(bridge::AllowedQualifiers("TRA", 'N'), " AR");
  EXPECT_EQ(bridge::AllowedQualifiers("EGR", 'F'), " ES");
  EXPECT_EQ(bridge::AllowedQualifiers("SAS", 'F'), "BG");
  EXPECT_EQ(bridge::AllowedQualifiers("EAS", 'P'), "BG");
  EXPECT_EQ(bridge::AllowedQualifiers("EAS", 'N'), "BGAT");
  EXPECT_EQ(bridge::AllowedQualifiers("SBM", 'N'), std::nullopt);
}

}  // namespace

