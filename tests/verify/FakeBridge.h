// A stand-in for the bridge in the record checks' tests: it hands out the
// display records a test gives it, one per call in call mode "N", restarting
// an entity's list when the caller blanks its continuation key; the children
// of an orbit, beam or group are those of the parent row that the last call
// in call mode "C" positioned on.  Modify and store requests, and the
// begin, commit and roll back of their unit, are recorded and answered
// "0000", or with a failure a test asks for.  Installed under the bridge's
// names for one run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "batchrt/Programs.h"
#include "bridge/DisplayRecord.h"

namespace verifytest {

// A display record built field by field from a layout's field names.
class Display {
 public:
  explicit Display(const bridge::DisplayLayout& layout);
  // A record of `size` characters carried under `code`, built by position.
  Display(std::string_view code, std::size_t size);
  // The named field's characters (padded or cut to its width).
  Display& Set(std::string_view field, std::string_view text);
  // Characters at a position of the record, from 0.
  Display& At(std::size_t position, std::string_view text);
  const std::string& Text() const { return text_; }
  // The notice record that carries it: its code, then the record.
  std::string Record() const { return code_ + text_; }

 private:
  const bridge::DisplayLayout* layout_;
  std::string code_;
  std::string text_;
};

class FakeBridge {
 public:
  // A row of `entity`; `parent` names the orbit, beam or group it belongs to
  // (as the bridge's positioning key), `key` the row's own positioning key.
  void Add(std::string_view entity, const std::string& data, std::string_view parent = "",
           std::string_view key = "");
  // Registers the fake as QXRBKOVA.
  void Install();

  // "M " or "S " and the data of each modify and store request; "B", "C"
  // or "R" for each begin, commit and roll back of their unit.
  const std::vector<std::string>& Writes() const { return writes_; }
  // The n-th modify or store request of the run (from 1) fails with a
  // library error.
  void FailWrite(std::size_t n) { failAt_ = n; }

 private:
  struct Row {
    std::string entity, parent, key, data;
  };
  std::int32_t Serve(std::span<char> record);

  std::vector<Row> rows_;
  std::map<std::string, std::size_t> next_;     // entity: the next row to hand out
  std::map<std::string, std::string> parent_;   // parent entity: the positioned key
  std::vector<std::string> writes_;
  std::size_t failAt_ = 0;
  std::size_t rowWrites_ = 0;  // modify and store requests served
};

}  // namespace verifytest
