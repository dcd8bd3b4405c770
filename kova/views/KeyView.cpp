/*
 * Opens a key-listing view. Init reads the table's open keys from block row 1, clears the last one
 * and opens a fresh table object on the rest, after which the frame's GetAllRows can deliver the
 * matches.
 */
#include "KeyView.h"

#include <vector>

#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Log.h"
#include "grp.h"
#include "history.h"
#include "kovacls/TableObject.h"
#include "ngma.h"
#include "strap.h"

namespace kova {

using values::Variant;

template <class Base>
void KeyView<Base>::Init(Block* block, bool) {
  this->Handled("Init", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    if (!traits_.viaRefusal.empty() && c.GetViaOption() != 'I')
      throw CKovaException(std::string(traits_.viaRefusal), this->Location("Init"), -3);
    kovacls::TableObject& object = this->NewObject();
    const schema::TableFacts& facts = this->View().facts;
    std::vector<Variant> keys;
    for (std::string_view key : facts.keys) {
      Variant v;
      // The Base:: call bypasses the view's own GetRowField, which would read row 1 in the short
      // result layout rather than in the table's row layout.
      Base::GetRowField(1, std::string(key), v, block);
      keys.push_back(std::move(v));
    }
    const std::string listed(facts.keys.back());
    if (!keys.back().IsNull()) {
      g_Log.Write(listed + " field is not NULL and will be ignored for querying the " + std::string(facts.name) +
                      " table in " + this->Location("Init"),
                  1);
      // The key stays in the list as NULL, so the values passed to Open still line up with
      // facts.keys.
      keys.back() = Variant::Null();
    }
    if (traits_.logsKeys) {
      std::string line = "The " + std::string(facts.name) + " recordset will be initialized with - <" +
                         this->Location("Init") + "> : \n";
      for (std::size_t k = 0; k < keys.size(); ++k)
        line += std::string(facts.keys[k]) + " = " + (keys[k].IsNull() ? std::string() : keys[k].ToText()) + "\n";
      g_Log.Write(line, 1);
    }
    object.Open(keys);
  });
}

// Init is defined in this source file, so each base class used with KeyView needs a line here.
template class KeyView<CgrpTbl>;
template class KeyView<ChistoryTbl>;
template class KeyView<CngmaTbl>;
template class KeyView<CstrapTbl>;

}  // namespace kova
