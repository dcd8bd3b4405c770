// Cloners copy a notice, group, beam, strap, ngma set or earth-station
// antenna under a new key through the data-access component's cloner object.
#pragma once

#include <memory>
#include <string>

class CExchangeCracker;

namespace kova {

class CCloner {
 public:
  virtual ~CCloner() = default;
  // The cloner of the table name (trimmed, any case); -11 for a table that
  // no cloner serves.
  static std::unique_ptr<CCloner> Create(const std::string& name);
  // Copies the rows named by the key in block row 1 under the key in row 2.
  virtual void Clone(CExchangeCracker& block) = 0;
};

}  // namespace kova
