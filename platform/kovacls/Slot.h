// One value as it travels to and from the database engine: a number, or a
// text (UTF-8, right-trimmed; dates as "YYYY-MM-DD"), or NULL.  Statements
// bind their parameters and results to slots, and a row object keeps its
// columns in them, so that a value is converted once on its way in and once
// on its way out.
#pragma once

#include <string>

namespace kovacls::detail {

enum class SlotType { Int, Int64, Double, Text };

struct Slot {
  SlotType type = SlotType::Int;
  bool null = true;
  int i = 0;
  long long ll = 0;
  double d = 0;
  std::string s;

  bool IsNull() const { return null; }
  void SetNull() { null = true; }
  void Set(int v) { i = v, null = false; }
  void Set(long long v) { ll = v, null = false; }
  void Set(double v) { d = v, null = false; }
  void Set(std::string_view v) { s.assign(v), null = false; }
};

}  // namespace kovacls::detail
