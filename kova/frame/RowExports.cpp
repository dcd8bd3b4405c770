// The row-access exports: one column, one row's text line, one row's bytes,
// a table's row size and NULL markers over a range of rows, each through a
// table class made for the one call.  None of them reaches the database.
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include "CatchFrames.h"
#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Library.h"
#include "Log.h"
#include "Query.h"
#include "Util.h"
#include "kova.h"

using values::Variant;
using values::VarType;

namespace {

// The published kinds are the library's own, number for number.
static_assert(KV_VT_EMPTY == static_cast<int>(VarType::Empty) && KV_VT_NULL == static_cast<int>(VarType::Null) &&
              KV_VT_I2 == static_cast<int>(VarType::I2) && KV_VT_I4 == static_cast<int>(VarType::I4) &&
              KV_VT_R4 == static_cast<int>(VarType::R4) && KV_VT_R8 == static_cast<int>(VarType::R8) &&
              KV_VT_DATE == static_cast<int>(VarType::Date) && KV_VT_TEXT == static_cast<int>(VarType::Text));
// Two bytes of kind, six reserved and an eight-byte union make 16. Callers allocate this struct
// themselves, so its size is part of the interface.
static_assert(sizeof(kvVariant) == 16);

// The caller's value as the library's; a text is read up to its zero byte.
Variant FromCaller(const kvVariant& v) {
  // The switch works on the caller's raw number, so a kind outside the list, such as 6, ends in a
  // type mismatch instead of being cast to a VarType.
  switch (v.vt) {
    case KV_VT_EMPTY: return Variant();
    case KV_VT_NULL: return Variant::Null();
    case KV_VT_I2: return Variant::I2(v.v.iVal);
    case KV_VT_I4: return Variant::I4(v.v.lVal);
    case KV_VT_R4: return Variant::R4(v.v.fltVal);
    case KV_VT_R8: return Variant::R8(v.v.dblVal);
    case KV_VT_DATE: return Variant::Date(v.v.date);
    // A null text pointer counts as an empty text, not as a database NULL.
    case KV_VT_TEXT: return Variant::Text(v.v.text ? v.v.text : "");
    default: throw values::ComError(values::kTypeMismatch);
  }
}

// Hands a value over to the caller, who owns a text (malloc) and frees it.
void ToCaller(const Variant& from, kvVariant& to) {
  // Filled in full before it is assigned to the caller's value, so a failed malloc leaves that
  // value as it was. Empty and Null carry just their kind, with the rest zeroed.
  kvVariant v{};
  v.vt = static_cast<std::uint16_t>(from.Type());
  switch (from.Type()) {
    case VarType::I2: v.v.iVal = from.AsI2(); break;
    case VarType::I4: v.v.lVal = from.AsI4(); break;
    case VarType::R4: v.v.fltVal = from.AsR4(); break;
    case VarType::R8: v.v.dblVal = from.AsR8(); break;
    case VarType::Date: v.v.date = from.AsDate(); break;
    case VarType::Text: {
      const std::string& s = from.AsText();
      // The extra byte holds the closing zero. The memory has to come from malloc because the
      // caller releases it with free().
      char* text = static_cast<char*>(std::malloc(s.size() + 1));
      if (!text) throw CKovaException("Out of memory", "kvGetRowField", -1);
      std::memcpy(text, s.data(), s.size());
      text[s.size()] = '\0';
      v.v.text = text;
      break;
    }
    default: break;
  }
  to = v;
}

// The text form of a value in the log: NULL shows as nothing.
std::string Shown(const Variant& v) {
  if (v.IsNull()) return {};
  // A value that cannot be turned into text is logged as blank, so a ComError from the conversion
  // does not fail the export.
  try {
    return v.ToText();
  } catch (const values::ComError&) {
    return {};
  }
}

// Turns a null from the factory into code -1, so callers can use the result at once. Used as a
// temporary, the table object lives until the end of the calling statement.
std::unique_ptr<kova::CTable> Made(const char* table, char via, const char* where) {
  std::unique_ptr<kova::CTable> t = kova::CreateTable(table, via);
  if (!t) throw CKovaException("Out of memory", where, -1);
  return t;
}

}  // namespace

extern "C" KOVA_API int32_t kvSetRowField(const char* szTblName, int32_t iRowNumber, const char* szFieldName,
                                          kvVariant* vValue, void* block) {
  return RunInFrame(CatchFrame::Request, block, [&]() -> std::int32_t {
    Check(szTblName != nullptr, "szTblName is an invalid string", "kvSetRowField", -2);
    Check(szFieldName != nullptr, "szFieldName is an invalid string", "kvSetRowField", -2);
    Check(vValue != nullptr, "vValue is a wrong VARIANT pointer", "kvSetRowField", -2);
    // Converted before the log line, since Shown needs the library's value; a kind that FromCaller
    // refuses therefore leaves no input line.
    Variant value = FromCaller(*vValue);
    LogF(g_Log, 1, "Function : <kvSetRowField> - Input Parameters\nszTblName = %s\niRowNumber = %d\nszFieldName = %s\nvValue = %s",
         szTblName, iRowNumber, szFieldName, Shown(value).c_str());
    CExchangeCracker c;
    c.SetBlock(block);
    // Texts set through this export are stored in upper case.
    if (value.Type() == VarType::Text) value = Variant::Text(CUtil::ToUpper(value.AsText()));
    // The via option in the header picks the class: the same table name leads to an index view
    // while the header names one, so the header has to match the rows in the data part.
    Made(szTblName, c.GetViaOption(), "kvSetRowField")->SetRowField(iRowNumber, szFieldName, value, block);
    g_Log.Write("Function : <kvSetRowField> - Exiting Successfully", 1);
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

extern "C" KOVA_API int32_t kvGetRowField(const char* szTblName, int32_t iRowNumber, const char* szFieldName,
                                          kvVariant* vValue, void* block) {
  return RunInFrame(CatchFrame::Request, block, [&]() -> std::int32_t {
    Check(szTblName != nullptr, "szTblName is an invalid string", "kvGetRowField", -2);
    Check(szFieldName != nullptr, "szFieldName is an invalid string", "kvGetRowField", -2);
    Check(vValue != nullptr, "vValue is a wrong VARIANT pointer", "kvGetRowField", -2);
    LogF(g_Log, 1, "Function : <kvGetRowField> - Input Parameters\nszTblName = %s\niRowNumber = %d\nszFieldName = %s",
         szTblName, iRowNumber, szFieldName);
    CExchangeCracker c;
    c.SetBlock(block);
    // ToCaller overwrites the whole value, and a text still held there would lose its pointer. The
    // caller must therefore set vt to KV_VT_EMPTY before each call, also when reusing a variable
    // that last received a number.
    if (vValue->vt != KV_VT_EMPTY) {
      // This refusal has always been written without a closing zero byte.
      CExchangeCracker::PutErrMsg(block, "Function : <kvGetRowField> - Input Error\nvValue isn't set to VT_EMPTY");
      CExchangeCracker::PutKovaError(block, "-3");
      return -3;
    }
    Variant value;
    Made(szTblName, c.GetViaOption(), "kvGetRowField")->GetRowField(iRowNumber, szFieldName, value, block);
    ToCaller(value, *vValue);
    g_Log.Write("Function : <kvGetRowField> - Exiting Successfully with vValue = " + Shown(value), 1);
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

extern "C" KOVA_API int32_t kvGetRowString(const char* szTblName, int32_t iRowNumber, char* szOutRowBuffer,
                                           int32_t iBufferSize, int32_t* iOutSize, void* block) {
  // The failure is logged in this export's words, then reported by the
  // request frame; a failure of the log line itself reports in its place.
  const auto logged = [](const std::string& text) { g_Log.Write(text + " in [kvGetRowString]\n", 1); };
  return RunInFrame(CatchFrame::Request, block, [&]() -> std::int32_t {
    try {
      // A size of 0 passes this check and is refused further down, where *iOutSize tells the
      // caller how much to provide.
      Check(szOutRowBuffer != nullptr && iBufferSize >= 0, "szOutRowBuffer is an invalid buffer", "kvGetRowstring",
            -2);
      Check(szTblName != nullptr, "szTblName is an invalid string", "kvGetRowstring", -2);
      Check(iOutSize != nullptr, "iOutSize is an invalid buffer", "kvGetRowstring", -2);
      CExchangeCracker c;
      c.SetBlock(block);
      std::string line;
      Made(szTblName, c.GetViaOption(), "kvGetRowString")->GetRowString(iRowNumber, block, line);
      // The line ends with its own zero character; the size asked for counts
      // one byte more.
      *iOutSize = static_cast<int32_t>(line.size()) + 1;
      // *iOutSize is set before this test so that a caller can retry with it. A line of 11
      // characters, its zero included, asks for 12; a buffer of 11 gives -8 and receives nothing.
      if (*iOutSize > iBufferSize) {
        WriteFailure(block, "The size of szOutRowBuffer should be at least " + std::to_string(*iOutSize) + " bytes",
                     -8);
        return -8;
      }
      // Copies up to and including the first zero character, so the bytes written can be fewer
      // than *iOutSize.
      const std::size_t nul = line.find('\0');
      std::memcpy(szOutRowBuffer, line.data(), nul == std::string::npos ? line.size() : nul + 1);
      return 0;
    } catch (const CLogException&) {
      // The log itself has failed, so this handler does not write to it again.
      throw;
    } catch (const CKovaException& e) {
      logged(e.GetMessage());
      throw;
    } catch (const std::exception& e) {
      logged(e.what());
      throw;
    } catch (...) {
      logged(LoadResString(1));
      throw;
    }
  });
}

extern "C" KOVA_API int32_t kvGetRow(const char* szTblName, int32_t iRowNum, void* pOutBuffer, void* block) {
  return RunInFrame(CatchFrame::Request, block, [&]() -> std::int32_t {
    Check(pOutBuffer != nullptr, "pOutBuffer is an invalid output buffer", "kvGetRow", -2);
    Check(iRowNum > 0, "iRowNum should be > 0", "kvGetRow", -3);
    Check(szTblName != nullptr, "szTblName is an invalid buffer", "kova::kvGetRow", -2);
    // The fixed blank selects the table's own class whatever via option the header holds, unlike
    // kvGetRowField and kvGetRowString. No buffer size is passed: the caller must provide what
    // kvGetRowSize returns for the same table, which is computed from the same class.
    Made(szTblName, ' ', "kvGetRow")->GetRow(iRowNum, pOutBuffer, block);
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

// There is no block to report into, so the result alone carries the outcome: a size, -2 for a null
// name, or -1, which stands for an unknown table as well as a failed allocation.
extern "C" KOVA_API int32_t kvGetRowSize(const char* szTblName) {
  if (!szTblName) return -2;
  try {
    std::unique_ptr<kova::CTable> t = kova::CreateTable(szTblName, ' ');
    return t ? t->GetRowSize() : -1;
  } catch (...) {
    return -1;
  }
}

extern "C" KOVA_API int32_t kvSetNullRow(const char* szTblName, int32_t iFromIndex, int32_t iRowCount,
                                         int32_t* iNullRows, void* block) {
  try {
    Check(iFromIndex >= 1, "Invalid starting index (should be >= 1)", "kvSetNullRow", -3);
    // A count of -1 is handed to SetNullRows unchanged; a count of 0 is refused here.
    Check(iRowCount == -1 || iRowCount >= 1, "Invalid row count (should equal to -1 or >= 1", "kvSetNullRow", -3);
    Check(szTblName != nullptr, "szTblName is an invalid string", "kvSetNullRow", -2);
    Check(iNullRows != nullptr, "iNullRows is not a valid pointer", "kvSetNullRow", -2);
    LogF(g_Log, 1, "Function : <kvSetNullRow> - Input Parameters\nszTblName : %s\niFromIndex : %d\niRowCount : %d",
         szTblName, iFromIndex, iRowCount);
    // Goes to the table's own class directly, without looking at the header's via option.
    std::unique_ptr<kova::CTable> t = kova::CTable::Create(szTblName);
    if (!t) throw CKovaException("Out of memory", "kvSetNullRow", -1);
    const int rows = t->SetNullRows(block, iFromIndex, iRowCount);
    *iNullRows = rows;
    CExchangeCracker c;
    c.SetBlock(block);
    // The count goes to the caller's variable, to the header's row count and to the log; the
    // return value is 0, not the count.
    c.PutNbrRows(rows);
    LogF(g_Log, 1, "Function : <kvSetNullRow> - Exiting Successfully\n%d rows have been set to Null", rows);
    CExchangeCracker::PutNoError(block);
    return 0;
  } catch (const CKovaException& e) {
    // This export's texts have always gone out without a closing zero byte.
    CExchangeCracker::PutErrMsg(block, e.GetMessage());
    CExchangeCracker::PutKovaError(block, std::to_string(e.GetCode()));
    return e.GetCode();
  } catch (const CLogException& e) {
    CExchangeCracker::PutErrMsg(block, std::string(e.what()) + "\n" + e.GetDetail());
    CExchangeCracker::PutKovaError(block, "-7");
    return -7;
  } catch (const std::exception& e) {
    // The one-character string puts a real zero byte between the message and the export name, so a
    // C-style reader stops after e.what(). Written as "\0" in the literal that follows, it would
    // end that literal at once and drop the name.
    CExchangeCracker::PutErrMsg(block, std::string("Caught exception of type ") + typeid(e).name() + "\n" + e.what() +
                                           std::string(1, '\0') + " in kvSetNullRow");
    // KV_E_UNEXPECTED is -2147483648; this text is the same 32-bit pattern read as an unsigned
    // number, so the text and the return value differ in sign.
    CExchangeCracker::PutKovaError(block, "2147483648");
    return KV_E_UNEXPECTED;
  } catch (...) {
    CExchangeCracker::PutErrMsg(block, std::string("KOVA has performed an illegal operation. This could have caused "
                                                   "your application to be in an unstable state.") +
                                           std::string(1, '\0') + " in kvSetNullRow");
    CExchangeCracker::PutKovaError(block, "2147483648");
    return KV_E_UNEXPECTED;
  }
}
