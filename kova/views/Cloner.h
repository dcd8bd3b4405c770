// Cloners copy a notice, group, beam, strap, ngma set or earth-station
// antenna under a new key through the data-access component's cloner object.
//
// A clone request's block holds two rows of the cloned table's row block:
// row 1 the source key, row 2 the target key.  Every cloner runs one frame
// (CCloner::Run): it makes the table's class, reads the key columns of both
// rows, refuses NULL keys, checks that the target's parent row exists, calls
// its operation of the cloner object and writes a newly numbered key back
// into row 2.  Each cloner states its own part of that as data
// (ClonerTraits) and its call of the cloner object.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kovacls/Cloner.h"
#include "values/variant.h"

class CExchangeCracker;

namespace kova {

// A key column that must not be NULL, with the refusal's text; `bothRows`:
// NULL in the source or the target row, else only the target's.
struct CloneNullCheck {
  std::string_view column;
  std::string_view message;
  bool bothRows = true;
};

struct ClonerTraits {
  std::string_view className;                    // "CgrpCloner"
  std::span<const std::string_view> sourceKeys;  // read from block row 1
  std::span<const std::string_view> targetKeys;  // read from block row 2
  std::span<const CloneNullCheck> nullChecks;    // in this order
  std::string_view parentTable;                  // of the target; empty: none
  std::span<const std::string_view> parentKeys;  // the target's columns written into the check block
};

// The key values of one row, by column name; a NULL marker is VT_NULL.
using CloneKeys = std::map<std::string_view, values::Variant>;

// A key that the cloner object numbered, for block row 2.
struct CloneWriteBack {
  std::string_view column;
  values::Variant value;
};

class CCloner {
 public:
  CCloner();
  CCloner(const CCloner&) = delete;
  CCloner& operator=(const CCloner&) = delete;
  virtual ~CCloner();
  // The cloner of the table name (trimmed, any case); -11 for a table that
  // no cloner serves.
  static std::unique_ptr<CCloner> Create(const std::string& name);
  // Copies the rows named by the key in block row 1 under the key in row 2.
  virtual void Clone(CExchangeCracker& block) = 0;

 protected:
  using Operation =
      std::function<std::optional<CloneWriteBack>(kovacls::Cloner&, const CloneKeys& source, const CloneKeys& target)>;
  // The frame of every clone: steps, texts and logging as the class above says.
  void Run(CExchangeCracker& block, const ClonerTraits& traits, const Operation& operation);

 private:
  std::unique_ptr<kovacls::Cloner> object_;  // the component's cloner object; Create makes it
};

}  // namespace kova
