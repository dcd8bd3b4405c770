#include "kovacls/Statement.h"

#include "kovacls/Session.h"

namespace kovacls::detail {

namespace {

void Bind(soci::statement& st, Slot& slot, bool into) {
  switch (slot.type) {
    case SlotType::Int:
      into ? st.exchange(soci::into(slot.i, slot.ind)) : st.exchange(soci::use(slot.i, slot.ind));
      break;
    case SlotType::Int64:
      into ? st.exchange(soci::into(slot.ll, slot.ind)) : st.exchange(soci::use(slot.ll, slot.ind));
      break;
    case SlotType::Double:
      into ? st.exchange(soci::into(slot.d, slot.ind)) : st.exchange(soci::use(slot.d, slot.ind));
      break;
    case SlotType::Text:
      into ? st.exchange(soci::into(slot.s, slot.ind)) : st.exchange(soci::use(slot.s, slot.ind));
      break;
  }
}

}  // namespace

Prepared::Prepared(soci::session& sql, const std::string& text, std::span<const SlotType> paramTypes,
                   std::span<const SlotType> resultTypes)
    : params(paramTypes.size()), results(resultTypes.size()), text_(text), statement_(sql) {
  for (std::size_t i = 0; i < params.size(); ++i) params[i].type = paramTypes[i];
  for (std::size_t i = 0; i < results.size(); ++i) results[i].type = resultTypes[i];
  // The vectors keep their size from here on: SOCI holds their addresses.
  for (Slot& s : results) Bind(statement_, s, true);
  for (Slot& s : params) Bind(statement_, s, false);
  statement_.alloc();
  statement_.prepare(text_);
  statement_.define_and_bind();
}

bool Prepared::Execute() { return statement_.execute(true); }

bool Prepared::Fetch() { return statement_.fetch(); }

Lease& Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    Release();
    session_ = std::move(other.session_);
    prepared_ = other.prepared_;
    other.prepared_ = nullptr;
  }
  return *this;
}

void Lease::Release() {
  if (prepared_ && session_) session_->Give(prepared_);
  prepared_ = nullptr;
  session_.reset();
}

}  // namespace kovacls::detail
