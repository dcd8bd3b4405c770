/*
 * Answers retrievals with compact result rows taken from a table object, and refuses the writing
 * operations. A view's Init calls NewObject, narrows or opens the search, and then GetAllRows
 * walks the open object, building each row and copying it into the data part. Result picks the row
 * layout from the block's via option, and since each operation picks it afresh, the block must
 * keep the same via option from retrieval to field reads. Handled wraps the operations so that
 * logging and error conversion stay in one place.
 */
#include "IndexView.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Log.h"
#include "Util.h"
#include "freq.h"
#include "grp.h"
#include "history.h"
#include "kovacls/TableObject.h"
#include "ngma.h"
#include "strap.h"

namespace kova {

using values::Variant;

namespace {
constexpr std::string_view kNotImplemented = "Function not implemented";
}  // namespace

// The view keeps a reference to its traits, so they must outlive it. The layouts are built once,
// in the order of view.rows, and Result searches them in that order.
template <class Base>
IndexView<Base>::IndexView(const ViewTraits& view) : view_(view) {
  for (const ResultRow& r : view.rows) results_.emplace_back(r.via, RowLayout(r.layout));
}

template <class Base>
IndexView<Base>::~IndexView() = default;

// An override replaces the class name only, and the "::" is still added. For com_el's SetRowField
// the override "Ccom_elInxTbl::" therefore gives "Ccom_elInxTbl::::SetRowField".
template <class Base>
std::string IndexView<Base>::Location(std::string_view operation) const {
  std::string_view name = view_.className;
  for (const OperationText& t : view_.texts)
    if (t.operation == operation && !t.className.empty()) name = t.className;
  std::string s(name);
  s += "::";
  s += operation;
  return s;
}

template <class Base>
std::string IndexView<Base>::CatchAllLine(std::string_view operation) const {
  std::string_view word = "Unknown";
  for (const OperationText& t : view_.texts)
    if (t.operation == operation && !t.catchAll.empty()) word = t.catchAll;
  return std::string(word) + " exception caught in " + Location(operation);
}

// Calls may nest, as BuildRowBlock runs inside GetAllRows. The inner call then turns a component
// error into a CKovaException, and the outer one catches it as a library error and logs a line of
// its own.
template <class Base>
void IndexView<Base>::Handled(std::string_view operation, const std::function<void()>& body) {
  const bool plain = view_.plainRowErrors && (operation == "GetRowField" || operation == "GetRowString");
  try {
    body();
  } catch (const values::ComError& e) {
    if (plain) {
      g_Log.Write(CatchAllLine(operation), 1);
      throw;
    }
    g_Log.Write("_com_error exception caught in " + Location(operation), 1);
    throw CKovaException(e);
  } catch (const CKovaException&) {
    if (plain) throw;
    if (operation == "GetAllRows")
      g_Log.Write("Data buffer too small, some rows were not copied ! in " + Location(operation), 1);
    else
      g_Log.Write(CatchAllLine(operation), 1);
    throw;
  } catch (...) {
    g_Log.Write(CatchAllLine(operation), 1);
    throw;
  }
}

template <class Base>
CKovaException IndexView<Base>::Refusal(std::string_view message, std::string_view operation) const {
  return CKovaException(std::string(message), Location(operation), -11);
}

// The first entry that fits wins, so an entry with via '\0' hides those listed after it. The error
// names GetRowSize as its location whichever operation asked.
template <class Base>
const RowLayout& IndexView<Base>::Result(CExchangeCracker& block) const {
  const char via = block.GetViaOption();
  for (const auto& [served, layout] : results_)
    if (served == '\0' || served == via) return layout;
  throw CKovaException("Invalid via option", Location("GetRowSize"), -3);
}

template <class Base>
std::uint8_t* IndexView<Base>::ResultRowAt(CExchangeCracker& block, const RowLayout& layout, long long row,
                                           std::string_view operation) const {
  const std::ptrdiff_t at = layout.RowAt(row);
  if (at < 0) throw CKovaException("Invalid row number", Location(operation), -3);
  return reinterpret_cast<std::uint8_t*>(block.GetDataPart()) + at;
}

// The old object is released before the new one is made. If making it fails, the view holds none,
// and Object throws instead of handing out the earlier search.
template <class Base>
kovacls::TableObject& IndexView<Base>::NewObject() {
  object_.reset();
  object_ = std::make_unique<kovacls::TableObject>(view_.facts);
  return *object_;
}

template <class Base>
kovacls::TableObject& IndexView<Base>::Object() {
  if (!object_)
    throw values::ComError(values::kFail, Location("Object"), "No table object: the view was never initialized");
  return *object_;
}

template <class Base>
void IndexView<Base>::GetAllRows(Block* block, int& count) {
  Handled("GetAllRows", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    const RowLayout& layout = Result(c);
    const auto size = static_cast<std::size_t>(layout.Size());
    // The smaller limit counts: if 12000 rows fit, most is 9999; if 300 fit, it is 300.
    const int most = std::min(layout.RowsThatFit(), kMostViewRows);
    auto* data = reinterpret_cast<std::uint8_t*>(c.GetDataPart());
    int rows = 0;
    while (!Object().IsEOF()) {
      // The limit is tested only while another row is waiting, so exactly `most` matches end
      // normally and one more raises -8. The count is set before the throw, so the caller can
      // still use the rows already copied.
      if (rows == most) {
        count = rows;
        throw CKovaException("", "", -8);
      }
      // BuildRowBlock picks its layout from the same block, so the buffer it returns matches
      // `size`.
      std::memcpy(data + static_cast<std::size_t>(rows) * size, BuildRowBlock(c).get(), size);
      ++rows;
      // Without this step the loop would copy the same row until the limit is reached.
      Object().Move("NEXT");
    }
    count = rows;
  });
}

template <class Base>
std::unique_ptr<std::uint8_t[]> IndexView<Base>::BuildRowBlock(CExchangeCracker& block) {
  std::unique_ptr<std::uint8_t[]> row;
  Handled("BuildRowBlock", [&] {
    row = BuildRowFrom(Result(block), Object(), Location("BuildRowBlock"));
  });
  return row;
}

template <class Base>
void IndexView<Base>::GetRowField(int row, const std::string& name, Variant& value, Block* block) {
  Handled("GetRowField", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    const RowLayout& layout = Result(c);
    const std::string n = view_.trimsNames ? CUtil::Trim(name) : name;
    const BlockColumn* col = layout.Find(CUtil::ToLower(n));
    if (!col) {
      const UnknownName& u = view_.unknownName;
      // On this return the caller's value keeps what it held before, so a caller cannot tell an
      // unknown name from the result alone.
      if (u.after.empty()) return;
      throw CKovaException(std::string(u.before) + n + std::string(u.after), std::string(u.location), u.code);
    }
    Variant v = layout.Get(ResultRowAt(c, layout, row, "GetRowField"), *col);
    if (view_.widensIntegers && v.Type() == values::VarType::I2) v = Variant::I4(v.AsI2());
    value = std::move(v);
  });
}

template <class Base>
void IndexView<Base>::GetRowString(int row, Block* block, std::string& text) {
  Handled("GetRowString", [&] {
    CExchangeCracker c;
    c.SetBlock(block);
    const RowLayout& layout = Result(c);
    text = layout.Line(ResultRowAt(c, layout, row, "GetRowString"), FloatNullText::FieldWidth);
  });
}

// The writing operations, refused before they touch block or table object.

template <class Base>
int IndexView<Base>::SetNullRows(Block*, int, int) {
  throw Refusal(kNotImplemented, "SetNullRows");
}
template <class Base>
int IndexView<Base>::AddRows(Block*) {
  throw Refusal(view_.addRefusal, "AddRows");
}
template <class Base>
void IndexView<Base>::PutRowData(Block*, int) {
  throw Refusal(view_.addRefusal, "PutRowData");
}
template <class Base>
bool IndexView<Base>::CheckParent(Block*) {
  throw Refusal(view_.parentRefusal, "CheckParent");
}
template <class Base>
bool IndexView<Base>::CompareFk(Block*) {
  throw Refusal(kNotImplemented, "CompareFk");
}
template <class Base>
void IndexView<Base>::UpdateRow(Block*) {
  throw Refusal(kNotImplemented, "UpdateRow");
}
template <class Base>
void IndexView<Base>::RemoveRow(Block*) {
  throw Refusal(kNotImplemented, "RemoveRow");
}
template <class Base>
void IndexView<Base>::GetRow(int, void*, Block*) {
  throw Refusal(kNotImplemented, "GetRow");
}

// Adds one condition on ntc_type to a search that is not yet opened, so callers run it before
// Open. The false result leaves it to the caller to accept or refuse the option: com_el accepts a
// blank and refuses the others with -3.
bool SearchNoticeKind(kovacls::TableObject& object, char keyOption) {
  const std::vector<Variant> space = {Variant::Text("G"), Variant::Text("N")};
  switch (keyOption) {
    case 'A': object.Search("ntc_type", kovacls::Compare::OneOf, space); return true;
    case 'B': object.Search("ntc_type", kovacls::Compare::NoneOf, space); return true;
    default: return false;
  }
}

// The member bodies are in this source file, so a view over another base class needs its own line
// here, or it will not link.
template class IndexView<CTable>;
template class IndexView<CfreqTbl>;
template class IndexView<CgrpTbl>;
template class IndexView<ChistoryTbl>;
template class IndexView<CngmaTbl>;
template class IndexView<CstrapTbl>;

}  // namespace kova
