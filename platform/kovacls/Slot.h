// One value as it travels to and from the database engine: a number, or a
// text (UTF-8, right-trimmed; dates as "YYYY-MM-DD"), or NULL.  Statements
// bind their parameters and results to slots, and a row object keeps its
// columns in them, so that a value is converted once on its way in and once
// on its way out.
//
// SQLite keeps any value in any column: a value written by other means may
// be a number too large for the column, a real in an integer column or a
// text in a numeric one.  Such a value is read as it is stored, in the form
// `held` names (ll for a wide integer, d for a real, s for a text), so that
// the reader converts it as the platform converts a value, or refuses it,
// rather than take it changed.
#pragma once

#include <string>
#include <string_view>

namespace kovacls::detail {

enum class SlotType { Int, Int64, Double, Text };

struct Slot {
  SlotType type = SlotType::Int;
  bool null = true;
  int i = 0;
  long long ll = 0;
  double d = 0;
  std::string s;
  bool foreign = false;           // held in another form than `type`
  SlotType held = SlotType::Int;  // that form, when foreign

  bool IsNull() const { return null; }
  // The form the value is in: its type, or the form it was stored in.
  SlotType Form() const { return foreign ? held : type; }
  void SetNull() { null = true, foreign = false; }
  void Set(int v) { i = v, null = false, foreign = false; }
  void Set(long long v) { ll = v, null = false, foreign = false; }
  void Set(double v) { d = v, null = false, foreign = false; }
  void Set(std::string_view v) { s.assign(v), null = false, foreign = false; }
  // A value stored in another form than the slot's type.
  void SetForeign(SlotType form) { null = false, foreign = true, held = form; }
};

}  // namespace kovacls::detail
