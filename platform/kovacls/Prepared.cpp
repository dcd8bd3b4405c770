// The prepared statement's own part, and SOCI's statement: built into the
// component and into its PostgreSQL module alike (see PostgresModule.cpp).
#include "kovacls/Statement.h"

namespace kovacls::detail {

namespace {

void Bind(soci::statement& st, Slot& slot, soci::indicator& ind, bool into) {
  switch (slot.type) {
    case SlotType::Int:
      into ? st.exchange(soci::into(slot.i, ind)) : st.exchange(soci::use(slot.i, ind));
      break;
    case SlotType::Int64:
      into ? st.exchange(soci::into(slot.ll, ind)) : st.exchange(soci::use(slot.ll, ind));
      break;
    case SlotType::Double:
      into ? st.exchange(soci::into(slot.d, ind)) : st.exchange(soci::use(slot.d, ind));
      break;
    case SlotType::Text:
      into ? st.exchange(soci::into(slot.s, ind)) : st.exchange(soci::use(slot.s, ind));
      break;
  }
}

}  // namespace

Prepared::Prepared(std::string text, std::span<const SlotType> paramTypes, std::span<const SlotType> resultTypes)
    : params(paramTypes.size()), results(resultTypes.size()), text_(std::move(text)) {
  for (std::size_t i = 0; i < params.size(); ++i) params[i].type = paramTypes[i];
  for (std::size_t i = 0; i < results.size(); ++i) results[i].type = resultTypes[i];
}

bool Prepared::ExecuteWith(std::span<const Slot> first, std::span<const Slot> rest) {
  std::size_t p = 0;
  for (const Slot& s : first) params[p++] = s;
  for (const Slot& s : rest) params[p++] = s;
  return Execute();
}

namespace {

class SociPrepared : public Prepared {
 public:
  SociPrepared(soci::session& sql, const std::string& text, std::span<const SlotType> paramTypes,
               std::span<const SlotType> resultTypes)
      : Prepared(text, paramTypes, resultTypes),
        paramInd_(params.size()),
        resultInd_(results.size()),
        statement_(sql) {
    // The vectors keep their size from here on: SOCI holds their addresses.
    for (std::size_t i = 0; i < results.size(); ++i) Bind(statement_, results[i], resultInd_[i], true);
    for (std::size_t i = 0; i < params.size(); ++i) Bind(statement_, params[i], paramInd_[i], false);
    statement_.alloc();
    statement_.prepare(Text());
    statement_.define_and_bind();
  }
  bool Execute() override {
    for (std::size_t i = 0; i < params.size(); ++i) paramInd_[i] = params[i].null ? soci::i_null : soci::i_ok;
    return Got(statement_.execute(true));
  }
  bool Fetch() override { return Got(statement_.fetch()); }
  long long AffectedRows() override { return statement_.get_affected_rows(); }
  void Reset() override {}  // the engines that use it read results whole

 private:
  bool Got(bool row) {
    if (row)
      for (std::size_t i = 0; i < results.size(); ++i) results[i].null = resultInd_[i] == soci::i_null;
    return row;
  }

  std::vector<soci::indicator> paramInd_, resultInd_;
  soci::statement statement_;
};

}  // namespace

std::unique_ptr<Prepared> PrepareSoci(soci::session& sql, const std::string& text, std::span<const SlotType> params,
                                      std::span<const SlotType> results) {
  return std::make_unique<SociPrepared>(sql, text, params, results);
}

}  // namespace kovacls::detail
