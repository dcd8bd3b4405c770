// CTable: the one interface through which the request layer works on any
// table of the schema, and the factories that map a table name to the class
// that serves it.  The virtual operations keep the order in which callers of
// the original interface knew them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "values/variant.h"

namespace kova {

using Block = void;  // a caller's exchange block: 40,117 bytes

class CTable {
 public:
  CTable() = default;
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;
  virtual ~CTable() = default;

  virtual int SetNullRows(Block* block, int first, int count) = 0;
  virtual void Init(Block* block, bool keyFlag) = 0;
  virtual void GetAllRows(Block* block, int& count) = 0;
  virtual int AddRows(Block* block) = 0;
  virtual void PutRowData(Block* block, int row) = 0;
  virtual void SetRowField(int row, const std::string& name, values::Variant value, Block* block) = 0;
  virtual void GetRowField(int row, const std::string& name, values::Variant& value, Block* block) = 0;
  virtual void GetRowString(int row, Block* block, std::string& text) = 0;
  virtual bool CheckParent(Block* block) = 0;
  virtual bool CompareFk(Block* block) = 0;
  virtual void UpdateRow(Block* block) = 0;
  virtual void RemoveRow(Block* block) = 0;
  virtual int GetRowSize() { return -1; }
  virtual void GetRow(int row, void* buffer, Block* block) = 0;
  virtual void RenumSeqNo(Block* block);

  // A new object of the class that serves the table name (trimmed, any
  // case); throws for a name that no class serves.
  static std::unique_ptr<CTable> Create(const std::string& name);
  // A new index view of the table name.
  static std::unique_ptr<CTable> CreateIndexed(const std::string& name);
};

}  // namespace kova
