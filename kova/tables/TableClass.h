// TableClass: the machinery that every table class shares.  It moves rows
// between the row blocks of an exchange block and the table's table object
// in the data-access component, and reads and writes single columns of a row
// block by name.
//
// A table class is this machinery plus its table's own traits: the facts of
// schema/facts (columns, keys, numbering), and what the library does with
// them (the parent it checks, how AddNew takes its arguments, at most one row
// per retrieval, the operations it refuses).  The traits are data; a class
// overrides an operation only where its behaviour is truly its own.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "CTable.h"
#include "RowBlock.h"
#include "facts/TableFacts.h"

class CExchangeCracker;

namespace kovacls {
class TableObject;
}

namespace kova {

// A column that a parent check copies from the child's row into the
// parent's key row, under the parent's name.
struct ParentLink {
  std::string_view child;
  std::string_view parent;
};

// How AddRows hands a parent key to AddNew: converted to the column's type
// (a NULL fails with type mismatch), or as the block holds it.
enum class AddNewArg { Converted, AsRead };

// Where SetNullRows stops in a row that runs into the end of the data part:
// at the first column that would end on or past its last byte, or only at
// one that would end past it (a column ending on the last byte is written).
enum class NullRowsStop { AtEnd, PastEnd };

// An operation that the class refuses outright, with its own text.
struct Refusal {
  std::string_view message;  // empty: the operation is not refused
  std::string_view location;
  int code = -11;
};

struct TableTraits {
  std::string_view className;  // "ChistoryTbl"
  const schema::TableFacts& facts;
  FloatNullText floatNull = FloatNullText::FieldWidth;
  NullRowsStop nullRowsStop = NullRowsStop::AtEnd;
  bool singleRow = false;  // one row per key: a retrieval copies at most one
  AddNewArg addNewArg = AddNewArg::Converted;
  // AddRows writes NULL into the numbered key of block row 1 before it opens
  // the table object, so that the open never names a row by a number the
  // caller left there: the store hands out the numbers.
  bool addRowsClearsNumberedKey = false;
  std::string_view parentTable;  // empty: the parent check is refused
  std::span<const ParentLink> parentLinks;
  bool renumbers = false;  // RenumSeqNo has the table object renumber
  Refusal addRows, updateRow, removeRow;
};

// Writes the table object's current row into `row` in the layout;
// REQUIRES: `row` has the layout's row size.  `where` names the operation in
// its failures.
void PutRowFrom(const RowLayout& layout, kovacls::TableObject& object, std::uint8_t* row, std::string_view where);
// A new buffer of the layout's row size holding the table object's current
// row.
std::unique_ptr<std::uint8_t[]> BuildRowFrom(const RowLayout& layout, kovacls::TableObject& object,
                                             const std::string& where);

class TableClass : public CTable {
 public:
  explicit TableClass(const TableTraits& traits);
  ~TableClass() override;

  int SetNullRows(Block* block, int first, int count) override;
  void Init(Block* block, bool keyFlag) override;
  void GetAllRows(Block* block, int& count) override;
  int AddRows(Block* block) override;
  void PutRowData(Block* block, int row) override;
  void SetRowField(int row, const std::string& name, values::Variant value, Block* block) override;
  void GetRowField(int row, const std::string& name, values::Variant& value, Block* block) override;
  void GetRowString(int row, Block* block, std::string& text) override;
  bool CheckParent(Block* block) override;
  bool CompareFk(Block* block) override;
  void UpdateRow(Block* block) override;
  void RemoveRow(Block* block) override;
  int GetRowSize() override { return layout_.Size(); }
  void GetRow(int row, void* buffer, Block* block) override;
  void RenumSeqNo(Block* block) override;

  const TableTraits& Traits() const { return traits_; }
  const RowLayout& Layout() const { return layout_; }

 protected:
  // The table object that the last Init opened; throws when there is none.
  kovacls::TableObject& Object();
  // A new table object in place of the one held.
  void NewObject();

  // "<className>::<operation>"
  std::string Where(std::string_view operation) const;
  // Runs an operation's body under the handlers every operation shares: a
  // component error is logged and becomes the library's exception; anything
  // else is logged and passes on unchanged.
  template <typename Body>
  auto Guarded(std::string_view operation, Body&& body);

 private:
  // The byte offset of a row in the data part; refuses one that does not lie
  // whole inside it.
  std::uint8_t* RowBytes(CExchangeCracker& block, long long row, std::string_view operation) const;
  const BlockColumn& Column(const std::string& name, std::string_view operation) const;
  void CheckRowCount(CExchangeCracker& block, std::string_view operation) const;
  [[noreturn]] void Refuse(const Refusal& r) const;

  const TableTraits& traits_;
  RowLayout layout_;
  std::unique_ptr<kovacls::TableObject> object_;
};

}  // namespace kova
