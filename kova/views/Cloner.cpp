#include "Cloner.h"

#include <string_view>

#include "KovaException.h"
#include "Util.h"
#include "values/error.h"

namespace kova {
namespace {

constexpr std::string_view kClonable[] = {"notice", "strap", "ngma", "s_beam", "grp", "e_ant"};

}  // namespace

std::unique_ptr<CCloner> CCloner::Create(const std::string& name) {
  const std::string t = CUtil::ToLower(CUtil::Trim(name));
  for (std::string_view c : kClonable) {
    if (c != t) continue;
    // The component's cloner object has not been built yet: its creation
    // fails as the creation of an unregistered class does.
    throw CKovaException(values::ComError(values::kClassNotRegistered, "KOVACLS",
                                          "The cloner object of the data-access component is not available"));
  }
  throw CKovaException("Cloning not implemented for table " + t, "CCloner::Create", -11);
}

}  // namespace kova
