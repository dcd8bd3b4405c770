// KeyView: the index views that list keys only (grp, history, ngma, strap).
//
// Such a view reads its table's open keys from block row 1, laid out as the
// table's own row block (which the base class's SetRowField writes), and
// opens the table object on them with the last key, the one it lists, made
// NULL: every row below the other keys matches.  Its result row is that last
// key alone.  A value that the caller left in the listed key is ignored, and
// the log says so.
#pragma once

#include <string_view>

#include "IndexView.h"

namespace kova {

struct KeyViewTraits {
  ViewTraits view;
  // Init refuses a via option other than "I" with this text (-3); empty:
  // the via option is not checked there.
  std::string_view viaRefusal;
  // Init logs the key values it opens with.
  bool logsKeys = false;
};

template <class Base>
class KeyView : public IndexView<Base> {
 public:
  explicit KeyView(const KeyViewTraits& traits) : IndexView<Base>(traits.view), traits_(traits) {}

  void Init(Block* block, bool keyFlag) override;

 private:
  const KeyViewTraits& traits_;
};

}  // namespace kova
