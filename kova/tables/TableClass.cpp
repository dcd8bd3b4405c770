#include "TableClass.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Log.h"
#include "Util.h"
#include "kovacls/TableObject.h"

namespace kova {

using values::Variant;

namespace {

constexpr std::int32_t kUnexpected = INT32_MIN;

// The key line of Init is formatted into 300 characters, as callers of the
// log have always seen it; a longer line is cut there.
constexpr std::size_t kInitLineMax = 299;

std::string KeyText(const Variant& v) { return v.IsNull() ? std::string() : v.ToText(); }

// The type in which AddNew takes a parent key: the column's own, so that a
// NULL key cannot pass (it fails the conversion with type mismatch).
values::VarType StoreType(const schema::Column& c) {
  switch (c.kind) {
    case schema::Kind::I16: return values::VarType::I2;
    case schema::Kind::R32: return values::VarType::R4;
    case schema::Kind::R64: return values::VarType::R8;
    case schema::Kind::Text:
    case schema::Kind::Date: return values::VarType::Text;
    case schema::Kind::I32: break;
  }
  return values::VarType::I4;
}

}  // namespace

TableClass::TableClass(const TableTraits& traits) : traits_(traits), layout_(traits.facts) {}

TableClass::~TableClass() = default;

std::string TableClass::Where(std::string_view operation) const {
  std::string s(traits_.className);
  s += "::";
  s += operation;
  return s;
}

template <typename Body>
auto TableClass::Guarded(std::string_view operation, Body&& body) {
  try {
    return body();
  } catch (const values::ComError& e) {
    g_Log.Write("_com_error exception caught in " + Where(operation), 1);
    throw CKovaException(e);
  } catch (const CKovaException&) {
    // A retrieval stopped by a full data part, or by any other failure of
    // the library while rows are copied, says so in these words.
    if (operation == "GetAllRows")
      g_Log.Write("Data buffer too small, some rows were not copied ! in " + Where(operation), 1);
    else
      g_Log.Write("Unknown exception caught in " + Where(operation), 1);
    throw;
  } catch (...) {
    g_Log.Write("Unknown exception caught in " + Where(operation), 1);
    throw;
  }
}

[[noreturn]] void TableClass::Refuse(const Refusal& r) const {
  throw CKovaException(std::string(r.message), std::string(r.location), r.code);
}

kovacls::TableObject& TableClass::Object() {
  if (!object_) throw values::ComError(values::kFail, Where("Object"), "No table object: the table was never opened");
  return *object_;
}

void TableClass::NewObject() {
  object_.reset();
  object_ = std::make_unique<kovacls::TableObject>(traits_.facts);
}

std::uint8_t* TableClass::RowBytes(CExchangeCracker& block, long long row, std::string_view operation) const {
  const std::ptrdiff_t at = layout_.RowAt(row);
  if (at < 0) throw CKovaException("Invalid row number", Where(operation), -3);
  return reinterpret_cast<std::uint8_t*>(block.GetDataPart()) + at;
}

void TableClass::CheckRowCount(CExchangeCracker& block, std::string_view operation) const {
  // A row count beyond the rows that fit would reach past the data part:
  // refused before anything is read or stored.
  if (block.GetNbrRows() > layout_.RowsThatFit()) throw CKovaException("Invalid row number", Where(operation), -3);
}

const BlockColumn& TableClass::Column(const std::string& name, std::string_view operation) const {
  std::string n = CUtil::Trim(name);
  if (const BlockColumn* c = layout_.Find(CUtil::ToLower(n))) return *c;
  throw CKovaException(n + " is not a field of table " + std::string(traits_.facts.name), Where(operation), -16);
}

int TableClass::SetNullRows(Block* block, int first, int count) {
  return Guarded("SetNullRows", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    if (first < 1 || (count != -1 && count < 1)) return 0;
    auto* data = reinterpret_cast<std::uint8_t*>(c.GetDataPart());
    long long offset = static_cast<long long>(first - 1) * layout_.Size();
    // A first row past the data part sets nothing; with a count of rows it
    // still says where it stopped, as any row cut short does.
    if (count == -1) count = static_cast<int>(std::max(0LL, (kDataPartSize - offset) / layout_.Size()));
    int rows = 0;
    for (; rows < count; ++rows) {
      for (const BlockColumn& col : layout_.Columns()) {
        const long long end = offset + col.column->width;
        if (traits_.nullRowsStop == NullRowsStop::AtEnd ? end >= kDataPartSize : end > kDataPartSize) {
          g_Log.Write("Stopped setting NULL rows in " + Where("SetNullRows") + "\n", 1);
          return rows;
        }
        layout_.SetNull(data + offset - col.offset, col);
        offset += col.column->width;
      }
    }
    return rows;
  });
}

void TableClass::Init(Block* block, bool keyFlag) {
  Guarded("Init", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    NewObject();
    std::vector<Variant> keys;
    keys.reserve(traits_.facts.keys.size());
    // The key line is built only for a log that shows it.
    const bool logged = g_Log.Writes();
    std::string line;
    if (logged) line = "The " + std::string(traits_.facts.name) + " will be initialized with - <" + Where("Init") + "> : \n";
    for (std::string_view key : traits_.facts.keys) {
      Variant v;
      GetRowField(1, std::string(key), v, block);
      if (logged) line += std::string(key) + " = " + KeyText(v) + "\n";
      keys.push_back(std::move(v));
    }
    if (logged) {
      if (line.size() > kInitLineMax) line.resize(kInitLineMax);
      g_Log.Write(line, 1);
    }
    object_->Open(keys);
  });
}

void PutRowFrom(const RowLayout& layout, kovacls::TableObject& object, std::uint8_t* row, std::string_view where) {
  kovacls::RowObject* current = object.GetCurrentRow();
  if (!current) throw values::ComError(values::kFail, std::string(where), "There is no current row");
  // A column of the table's own facts is read at its place, any other (an
  // index view's layout) by its name.
  const std::span<const schema::Column> own = object.Facts().columns;
  for (const BlockColumn& col : layout.Columns()) {
    const std::less<const schema::Column*> before;
    const bool ours = !before(col.column, own.data()) && before(col.column, own.data() + own.size());
    layout.SetFromStore(row, col,
                        ours ? current->GetAt(static_cast<int>(col.column - own.data())) : current->Get(col.column->name));
  }
}

std::unique_ptr<std::uint8_t[]> BuildRowFrom(const RowLayout& layout, kovacls::TableObject& object,
                                             const std::string& where) {
  std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(layout.Size())]);
  if (!row) throw CKovaException("Out of memory", where, kUnexpected);
  PutRowFrom(layout, object, row.get(), where);
  return row;
}

void TableClass::GetAllRows(Block* block, int& count) {
  Guarded("GetAllRows", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    auto* data = reinterpret_cast<std::uint8_t*>(c.GetDataPart());
    const int size = layout_.Size();
    int offset = 0;
    // No more rows are read than the data part takes, and the one after them
    // that says it is full.
    Object().ReadAtMost(traits_.singleRow ? 1 : layout_.RowsThatFit() + 1);
    const std::string where = Where("BuildRowBlock");
    while (!Object().IsEOF()) {
      if (offset + size > kDataPartSize) {
        count = offset / size;
        throw CKovaException("", "", -8);
      }
      // Straight into the data part: a row that fails leaves the request
      // failed, and its error text takes the data part anyway.
      PutRowFrom(layout_, Object(), data + offset, where);
      offset += size;
      if (traits_.singleRow) break;
      Object().Move("NEXT");
    }
    count = offset / size;
  });
}

int TableClass::AddRows(Block* block) {
  if (!traits_.addRows.message.empty()) Refuse(traits_.addRows);
  return Guarded("AddRows", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    CheckRowCount(c, "AddRows");
    if (traits_.addRowsClearsNumberedKey) SetRowField(1, std::string(traits_.facts.numberedKey), Variant::Null(), block);
    Init(block, false);
    // The rows go to the database together where that is quicker; a row
    // that fails is still this request's failure, the rows before it added.
    Object().DeferRows();
    const int rows = c.GetNbrRows();
    const schema::TableFacts& facts = traits_.facts;
    int added = 0;
    try {
      for (int i = 1; i <= rows; ++i) {
        std::vector<Variant> args;
        for (std::string_view name : facts.addNewArgs) {
          Variant v;
          GetRowField(i, std::string(name), v, block);
          if (traits_.addNewArg == AddNewArg::Converted) v = v.ChangeType(StoreType(*facts.Find(name)));
          args.push_back(std::move(v));
        }
        Object().AddNew(args);
        if (!facts.numberedKey.empty()) {
          kovacls::RowObject* current = Object().GetCurrentRow();
          if (!current) throw values::ComError(values::kFail, Where("AddRows"), "AddNew made no current row");
          SetRowField(i, std::string(facts.numberedKey), current->Get(facts.numberedKey), block);
        }
        PutRowData(block, i);
        Object().Update();
        ++added;
      }
    } catch (...) {
      // Rows still waiting go to the database before this failure leaves
      // the store: one of them that fails failed first and is the store's
      // failure, and none is left for a later request to trip over.
      Object().SendRows();
      throw;
    }
    Object().SendRows();
    return added;
  });
}

void TableClass::PutRowData(Block* block, int row) {
  Guarded("PutRowData", [&] {
    if (layout_.RowAt(row) < 0) throw CKovaException("Invalid row number", Where("PutRowData"), -3);
    Variant v;
    for (const BlockColumn& col : layout_.Columns()) {
      GetRowField(row, std::string(col.column->name), v, block);
      kovacls::RowObject* current = Object().GetCurrentRow();
      if (!current) throw values::ComError(values::kFail, Where("PutRowData"), "There is no current row");
      if (col.column->kind == schema::Kind::Date)
        current->Put(col.column->name, Variant::Date(v.IsNull() ? 0.0 : YmdDate(v.AsText())));
      else
        current->Put(col.column->name, v);
    }
  });
}

void TableClass::SetRowField(int row, const std::string& name, Variant value, Block* block) {
  Guarded("SetRowField", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    const BlockColumn& col = Column(name, "SetRowField");
    layout_.Set(RowBytes(c, row, "SetRowField"), col, value);
  });
}

void TableClass::GetRowField(int row, const std::string& name, Variant& value, Block* block) {
  Guarded("GetRowField", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    const BlockColumn& col = Column(name, "GetRowField");
    value = layout_.Get(RowBytes(c, row, "GetRowField"), col);
  });
}

void TableClass::GetRowString(int row, Block* block, std::string& text) {
  Guarded("GetRowString", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    text = layout_.Line(RowBytes(c, row, "GetRowString"), traits_.floatNull);
  });
}

bool TableClass::CheckParent(Block* block) {
  if (traits_.parentTable.empty())
    throw CKovaException("Not implemented for table " + std::string(traits_.facts.name), "::CheckParent", -11);
  return Guarded("CheckParent", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    CheckRowCount(c, "CheckParent");
    CExchangeCracker::Block keyBlock = CExchangeCracker::NewBlock();
    std::unique_ptr<CTable> parent = CTable::Create(std::string(traits_.parentTable));
    const int rows = c.GetNbrRows();
    for (int i = 1; i <= rows; ++i) {
      CExchangeCracker::BlankBlock(keyBlock.get());
      for (const ParentLink& link : traits_.parentLinks) {
        Variant v;
        GetRowField(i, std::string(link.child), v, block);
        parent->SetRowField(1, std::string(link.parent), v, keyBlock.get());
      }
      int found = 0;
      parent->Init(keyBlock.get(), true);
      parent->GetAllRows(keyBlock.get(), found);
      if (found == 0) return false;
    }
    return true;
  });
}

bool TableClass::CompareFk(Block* block) {
  return Guarded("CompareFk", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    kovacls::RowObject* current = Object().GetCurrentRow();
    if (!current) return false;
    for (std::string_view key : traits_.facts.keys) {
      const schema::Column* col = traits_.facts.Find(key);
      Variant mine;
      GetRowField(1, std::string(key), mine, block);
      const Variant theirs = current->Get(key);
      bool same = false;
      switch (col->kind) {
        case schema::Kind::I32: same = theirs.ToI4() == mine.ToI4(); break;
        case schema::Kind::I16: same = theirs.ToI2() == mine.ToI2(); break;
        case schema::Kind::R32: same = theirs.ToR4() == mine.ToR4(); break;
        case schema::Kind::R64: same = theirs.ToR8() == mine.ToR8(); break;
        case schema::Kind::Text:
        case schema::Kind::Date:
          same = CUtil::ToUpper(CUtil::Trim(theirs.ToText())) == CUtil::ToUpper(CUtil::Trim(mine.ToText()));
          break;
      }
      if (!same) return false;
    }
    return true;
  });
}

void TableClass::UpdateRow(Block* block) {
  if (!traits_.updateRow.message.empty()) Refuse(traits_.updateRow);
  Guarded("UpdateRow", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    Init(block, true);
    if (!Object().GetCurrentRow())
      throw CKovaException("The record to update could not be found", Where("UpdateRow"), -15);
    if (!CompareFk(block))
      throw CKovaException("You may not modify key elements with an update query", Where("UpdateRow"), -12);
    PutRowData(block, 1);
    Object().Update();
  });
}

void TableClass::RemoveRow(Block* block) {
  if (!traits_.removeRow.message.empty()) Refuse(traits_.removeRow);
  Guarded("RemoveRow", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    Init(block, true);
    // The key is compared before anything is deleted, as an update compares
    // it: a key that holds a NULL would otherwise delete whichever row the
    // open happened to find first.
    if (!Object().GetCurrentRow() || !CompareFk(block))
      throw CKovaException("The record to delete could not be found", Where("RemoveRow"), -15);
    Object().Delete();
  });
}

void TableClass::GetRow(int row, void* buffer, Block* block) {
  Guarded("GetRow", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    if (!buffer) throw CKovaException("Output buffer too small", Where("GetRow"), -8);
    std::memcpy(buffer, RowBytes(c, row, "GetRow"), static_cast<std::size_t>(layout_.Size()));
  });
}

void TableClass::RenumSeqNo(Block* block) {
  if (!traits_.renumbers)
    throw CKovaException("Not implemented for table " + std::string(traits_.facts.name), Where("RenumSeqNo"), -11);
  Guarded("RenumSeqNo", [&] {
    NewObject();
    CExchangeCracker c;
    c.SetBlock(block);
    Variant scope;
    GetRowField(1, std::string(traits_.facts.renumberScope), scope, block);
    object_->Renumber(scope.ToI4());
  });
}

}  // namespace kova
