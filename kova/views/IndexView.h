// IndexView: the frame that the six index views share.
//
// An index view is a read-only class of one table, chosen by the block's via
// option, that answers a retrieval with short result rows (mostly the key of
// each match) so that far more matches fit in the data part than the
// table's own row blocks would allow.  It opens the table's table object on
// search values that it reads from block row 1, and copies one result row
// per row that the table object delivers.  Every writing operation is
// refused.
//
// A view is this frame over its base class (CTable, or the table class of
// its table, whose column layout and SetRowField the search row keeps) plus
// the view's own facts (ViewTraits): its result rows per via option, how its
// GetRowField answers, its refusal texts and the words of its log lines.
// Result rows are row blocks (RowBlock.h), each layout stated as data in the
// view's own file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "CTable.h"
#include "RowBlock.h"
#include "facts/TableFacts.h"

class CExchangeCracker;
class CKovaException;

namespace kovacls {
class TableObject;
}

namespace kova {

// The row count field holds four digits: a retrieval through a view stops
// there as it stops at the end of the data part.
inline constexpr int kMostViewRows = 9999;

// The result row of a via option; via '\0' serves every via option.
struct ResultRow {
  char via;
  const schema::TableFacts& layout;
};

// Where an operation's log lines and errors deviate from the view's plain
// words: the word that opens its catch-all line ("Unknown" when empty) and
// how it spells the class (the class name when empty).
struct OperationText {
  std::string_view operation;
  std::string_view catchAll;
  std::string_view className;
};

// What GetRowField does with a name that the result row does not hold:
// nothing (when `after` is empty), or it fails with `before`, the name and
// `after`.
struct UnknownName {
  std::string_view before, after, location;
  int code = -16;
};

struct ViewTraits {
  std::string_view className;       // "CngmaInxTbl"
  const schema::TableFacts& facts;  // the table searched
  std::span<const ResultRow> rows;
  bool trimsNames = true;        // GetRowField trims the name before it looks it up
  UnknownName unknownName;
  bool widensIntegers = false;   // GetRowField gives 16-bit columns as 32-bit values
  // GetRowField and GetRowString let failures pass as they were raised: a
  // component error is not turned into the library's, a library error is
  // not logged.
  bool plainRowErrors = false;
  std::string_view addRefusal;     // AddRows and PutRowData
  std::string_view parentRefusal;  // CheckParent
  std::span<const OperationText> texts;
};

// Narrows a search of a table with an ntc_type column to the notice kind a
// key option names: "A" space notices (ntc_type "G" or "N"), "B" earth
// notices (any other type, or none), as a transaction record tells the two
// apart.  Returns false, narrowing nothing, for any other key option.
bool SearchNoticeKind(kovacls::TableObject& object, char keyOption);

template <class Base>
class IndexView : public Base {
 public:
  explicit IndexView(const ViewTraits& view);
  ~IndexView() override;

  int SetNullRows(Block* block, int first, int count) override;
  void GetAllRows(Block* block, int& count) override;
  int AddRows(Block* block) override;
  void PutRowData(Block* block, int row) override;
  void GetRowField(int row, const std::string& name, values::Variant& value, Block* block) override;
  void GetRowString(int row, Block* block, std::string& text) override;
  bool CheckParent(Block* block) override;
  bool CompareFk(Block* block) override;
  void UpdateRow(Block* block) override;
  void RemoveRow(Block* block) override;
  void GetRow(int row, void* buffer, Block* block) override;

  // The virtual one answers the base's row size; this one the size of the
  // view's result rows for the block's via option (-3 for a via option that
  // the view does not serve).
  using Base::GetRowSize;
  int GetRowSize(CExchangeCracker& block) const { return Result(block).Size(); }
  // One result row built from the current row of the table object.
  std::unique_ptr<std::uint8_t[]> BuildRowBlock(CExchangeCracker& block);

 protected:
  const ViewTraits& View() const { return view_; }
  // The result row of the block's via option; -3 "Invalid via option" when
  // the view serves none.
  const RowLayout& Result(CExchangeCracker& block) const;
  // Row `row` of the data part in that layout; -3 "Invalid row number" when
  // it does not lie whole inside the data part.
  std::uint8_t* ResultRowAt(CExchangeCracker& block, const RowLayout& layout, long long row,
                            std::string_view operation) const;

  // A new table object of the view's table in place of the one held.
  kovacls::TableObject& NewObject();
  kovacls::TableObject& Object();

  // "<class>::<operation>", in the operation's own spelling of the class.
  std::string Location(std::string_view operation) const;
  // Runs an operation's body under the view's exception clauses: a
  // component error is logged and becomes the library's exception; a
  // library error is logged ("Data buffer too small" in GetAllRows) and
  // passes on, as anything else does.
  void Handled(std::string_view operation, const std::function<void()>& body);

 private:
  // The failure of a refused operation.
  CKovaException Refusal(std::string_view message, std::string_view operation) const;
  std::string CatchAllLine(std::string_view operation) const;

  const ViewTraits& view_;
  std::vector<std::pair<char, RowLayout>> results_;
  std::unique_ptr<kovacls::TableObject> object_;
};

}  // namespace kova
