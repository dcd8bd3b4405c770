// The listing's lines and the record-check engine on their own: the
// mismatch groups, the value pictures and the two comparison rules.
#include <gtest/gtest.h>

#include <string>

#include "support/RecordText.h"
#include "support/TestEnv.h"
#include "verify/Listing.h"
#include "verify/RecordCheck.h"

namespace {

using verify::Field;
using verify::FieldCheck;

// Strips blanks at the end only, so the blanks between columns stay, and an empty string comes
// back empty.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The print file's lines after the header: each "\n"-separated piece.
std::string PrintedMismatches(int differences) {
  // The folder is declared first so that it is destroyed last, after the listing and the
  // environment setting that point into it.
  testsupport::TempFolder folder;
  testsupport::ScopedEnv env("VERLIST", folder.File("list.txt"));
  verify::Listing listing;
  listing.Open();
  for (int k = 1; k <= differences; ++k)
    listing.Mismatches().Add("F" + std::to_string(k), "D" + std::to_string(k), "I" + std::to_string(k));
  listing.PrintMismatches();
  // The listing must be closed before it is read: the file appears under its VERLIST name at the
  // close, not before.
  listing.Close();
  return testsupport::ReadBytes(folder.File("list.txt"));
}

// One group of three lines: names after two line ends, then the values.
std::string Group(int first, int last) {
  // Each column is a blank, a value of up to 20 characters and a blank, 22 in all. For k = 7 the
  // name column is " F7" followed by 19 spaces.
  std::string names, db, in;
  for (int k = first; k <= last; ++k) {
    auto column = [&](char c) {
      std::string t = " " + std::string(1, c) + std::to_string(k);
      t.resize(22, ' ');
      return t;
    };
    names += column('F');
    db += column('D');
    in += column('I');
  }
  // Trimming takes off the last column's padding only. The group starts with two line ends and has
  // none after its last line, so groups can be joined directly and the caller adds the closing
  // one.
  return "\n\n" + Trimmed(names) + "\n" + Trimmed(db) + "\n" + Trimmed(in);
}

TEST(MismatchLines, PrintInGroupsOfSixUpToThirty) {
  struct Case {
    int differences;
    std::string printed;
  };
  // With no differences the three lines are empty: two line ends before the names, one after the
  // names, one after the database values and the closing one make five. Entry 7 opens a second
  // group. With 31 and with 45 the output stops after entry 30, so both cases expect the same
  // text.
  const Case cases[] = {
      {0, "\n\n\n\n\n"},  // the first group is written even when empty
      {6, Group(1, 6) + "\n"},
      {7, Group(1, 6) + Group(7, 7) + "\n"},
      {31, Group(1, 6) + Group(7, 12) + Group(13, 18) + Group(19, 24) + Group(25, 30) + "\n"},
      {45, Group(1, 6) + Group(7, 12) + Group(13, 18) + Group(19, 24) + Group(25, 30) + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintedMismatches(c.differences), c.printed) << c.differences;
}

TEST(MismatchTable, KeepsFortyEntriesAndDropsTheRest) {
  verify::MismatchTable table;
  // Adding to a full table is not a failure: the size stays at kEntries and the surplus calls have
  // no effect. Stored texts are padded to 20 characters, so "N" comes back with 19 spaces. The
  // table holds more than PrintMismatches prints, which stops at 30.
  for (int k = 0; k < 45; ++k) table.Add("N", "D", "I");
  EXPECT_EQ(table.Entries().size(), verify::MismatchTable::kEntries);
  EXPECT_EQ(table.Entries()[0].name, "N" + std::string(19, ' '));
}

TEST(SingleLine, GroupsAndStatusFieldsSitAtTheirPositions) {
  verify::SingleLine line;
  line.Label(verify::BeamLabel('E', "BEAM1"));
  line.Key(verify::GroupLabel("000000123", "0007"));
  line.Detail("DETAIL");
  line.NoMatch();
  // Held as a reference and not as a copy, because the checks after Error() must see the changed
  // line through it.
  const std::string& t = line.Text();
  ASSERT_EQ(t.size(), 128u);
  EXPECT_EQ(t.substr(0, 22), "    BEAM:  E BEAM1    ");
  EXPECT_EQ(t.substr(22, 22), "GR NO.000000123 P.0007");
  EXPECT_EQ(t.substr(44, 6), "DETAIL");
  EXPECT_EQ(t.substr(83, 20), std::string(20, ' '));
  EXPECT_EQ(t.substr(103, 8), "NO MATCH");
  EXPECT_EQ(t.substr(111, 3), "   ");
  EXPECT_EQ(t.substr(114, 14), "IN DB VERIFY  ");
  // A later status replaces the earlier one in full: the shorter "ERROR" is padded over "NO
  // MATCH", and the text from position 114 on is blanked.
  line.Error();
  EXPECT_EQ(t.substr(103, 8), "ERROR   ");
  EXPECT_EQ(t.substr(114, 14), std::string(14, ' '));
  // Numbers are right-aligned in four places.
  EXPECT_EQ(verify::SequenceNumber(7), "   7");
  EXPECT_EQ(verify::SequenceNumber(1234), "1234");
  // Never a smaller number than the real one: a longer one takes more room.
  EXPECT_EQ(verify::SequenceNumber(10000), "10000");
  EXPECT_EQ(verify::SequenceNumber(123456), "123456");
}

TEST(ValuePicture, ShowsTheFieldInItsListedForm) {
  struct Case {
    std::string chars;
    std::string_view picture;
    std::string shown;
  };
  // A last character of p or t is a digit with a minus sign: p is 0 and t is 4. So "12p" has the
  // digits 1, 2, 0 and "sxx.d0" gives the sign, 12, the point, the digit 0 and a fixed 0. In
  // "+_xxx.00" the underscore uses up the 1 of "1234" unseen. Digits beyond the picture are
  // dropped, as the 4 and 5 of "12345" under "sxx.x", and an empty picture shows the characters as
  // they are.
  const Case cases[] = {
      {"0123456789", "xxxxx.xxxxx", "01234.56789"},
      {"12p", "sxx.d0", "-12.00"},  // a negative gain: sign, the digit unmarked
      {"123", "sxx.d0", "+12.30"},
      {"1234", "+_xxx.00", "+234.00"},  // the thousands digit is not shown
      {"12345", "sxx.x", "+12.3"},
      {"0123t", "sxx.x", "-01.2"},
      {"42", "000xx", "00042"},
      {"AB", "", "AB"},
  };
  for (const Case& c : cases) {
    const FieldCheck check{"NAME", {"f", 0, c.chars.size()}, {}, c.picture};
    EXPECT_EQ(verify::ShownValue(check, c.chars), c.shown) << c.chars << " " << c.picture;
  }
}

TEST(FieldComparison, ComparesCharactersIndicatorsAndSignedValues) {
  // A field is given by name, offset and length: the value takes positions 0 to 2 and its
  // indicator position 3, so each case string has four characters.
  const Field chars{"f", 0, 3};
  const Field indicator{"i", 3, 1};
  struct Case {
    std::string row, record;
    verify::Compare compare;
    bool differs;
  };
  const Case cases[] = {
      {"123V", "123V", verify::Compare::kCharacters, false},
      {"123V", "124V", verify::Compare::kCharacters, true},
      {"000V", "000 ", verify::Compare::kCharacters, true},  // only the indicator differs
      {"12p ", "12p ", verify::Compare::kSignedNumber, false},
      {"12p ", "120 ", verify::Compare::kSignedNumber, true},   // -120 against +120
      {"00p ", "000 ", verify::Compare::kSignedNumber, false},  // a negative zero is zero
      {" 12 ", "012 ", verify::Compare::kSignedNumber, false},  // a space counts as 0
      {" 12 ", "012 ", verify::Compare::kCharacters, true},
  };
  for (const Case& c : cases) {
    const FieldCheck check{"NAME", chars, indicator, {}, c.compare};
    EXPECT_EQ(verify::FieldDiffers(check, c.row, c.record), c.differs) << c.row << " / " << c.record;
  }
}

TEST(FieldComparison, ValueShownOnlyWhenItsIndicatorIsSet) {
  // The digits are equal and the indicators are not, so the field differs. The database side has
  // its V and shows 123 as "+12.30"; the input side has a blank indicator, so its value is left as
  // 20 spaces.
  const FieldCheck check{"POWER-INPUT", {"p", 0, 3}, {"i", 3, 1}, "sxx.d0", verify::Compare::kSignedNumber, true};
  verify::MismatchTable table;
  EXPECT_TRUE(verify::CompareFields(std::span(&check, 1), "123V", "123 ", table));
  ASSERT_EQ(table.Entries().size(), 1u);
  EXPECT_EQ(table.Entries()[0].database, "+12.30" + std::string(14, ' '));
  EXPECT_EQ(table.Entries()[0].input, std::string(20, ' '));
}

}  // namespace
