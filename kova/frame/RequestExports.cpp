// The request-building exports: eight setters that write the header of one
// kind of request for kvQuery, six accessors of single header fields, and
// kvGetErrorInfo, which reads a failure's text and code back.  None of them
// reaches the database; each writes only the fields it names.
#include <cstdint>
#include <string>

#include "CatchFrames.h"
#include "ExchangeCracker.h"
#include "KovaException.h"
#include "Log.h"
#include "kova.h"

namespace {

// A null text argument is refused before anything reads through it.
void CheckText(const char* text, const char* message, const char* location) {
  Check(text != nullptr, message, location, KV_E_BAD_POINTER);
}

// A failure that the frames report as unexpected (string 1 of the table).
struct NullArgument {};

// Called before PutNoError, so a log failure here leaves the setter before success is put into the
// block.
void ExitLine(const char* exportName) {
  g_Log.Write(std::string("Function : <") + exportName + "> - Exiting Successfully", 1);
}

// The setters whose request is a table name and a connect id.
struct TableRequest {
  const char* exportName;
  const char* nullNameMessage;
  char operCode;
  // The format must take one %s and then one %d, since SetTableRequest passes just the table name
  // and the connect id.
  const char* inputLine;  // printf format of the table name and the connect id
  // False for kClone alone, whose calls therefore log their input but no closing line.
  bool exitLine;
};

// Update is 'M', not 'U': kvSetOpenParam puts 'U' into the same field to open a database for
// writing, so the letters cannot be exchanged.
constexpr TableRequest kUpdate{"kvSetUpdateParam", "szTblName is an invalid table name buffer", 'M',
                               "Function : <kvSetUpdateParam> - Input Parameters\nszTblName : %s\niConnectId : %d",
                               true};
constexpr TableRequest kErase{"kvSetEraseParam", "szTblName is not a valid string buffer", 'E',
                              "Function : <kvSetEraseParam> - Input Parameters\nszTblName : %s\niConnectId : %d",
                              true};
constexpr TableRequest kClone{"kvSetCloneParam", "szTblName is not a valid string buffer", 'C',
                              "Function : <kvSetCloneParam> - Input Parameters\nszTblName = %s\niConnectId = %d",
                              false};
constexpr TableRequest kRenumber{
    "kvSetRenumSeqNoParam", "szTblName is an invalid table name buffer", 'N',
    "Function : <kvSetRenumSeqNoParam> - Input Parameters\nszTblName : %s\niConnectId : %d", true};

// Serves the four table-name setters from one description: check, log, attach the block, put three
// fields, mark success. With kErase, table "geo" and connect id 3, the header is given 'E', "geo"
// and 3. A failure at any step goes to the request frame, which gets the raw block and so does not
// depend on b being attached.
std::int32_t SetTableRequest(const TableRequest& r, const char* szTblName, std::int32_t iConnectId, void* block) {
  return RunInFrame(CatchFrame::Request, block, [&] {
    // Has to precede the log line, whose %s reads through the pointer.
    CheckText(szTblName, r.nullNameMessage, r.exportName);
    LogF(g_Log, 1, r.inputLine, szTblName, iConnectId);
    CExchangeCracker b;
    b.SetBlock(block);
    b.PutOperCode(r.operCode);
    b.PutTblName(szTblName);
    b.PutConnectId(iConnectId);
    if (r.exitLine) ExitLine(r.exportName);
    // Comes last so that a throw from the steps above cannot leave the block marked as successful
    // by this call.
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

// The small accessors: attach the block, do one thing, report any failure
// through the accessor frame.
template <typename Body>
std::int32_t Accessor(void* block, const char* logLiteral, Body&& body) {
  // The body decides whether success is written: kvSetNoticeID, kvSetTableName and kvSetRowCount
  // leave out PutNoError, while kvSetConnectId and the two getters call it. The body also supplies
  // the result, which lets the getters hand back a field instead of 0.
  return RunInAccessorFrame(block, logLiteral, [&] {
    CExchangeCracker b;
    b.SetBlock(block);
    return body(b);
  });
}

}  // namespace

extern "C" {

std::int32_t kvSetOpenParam(std::int32_t bUseDSN, const char* szDbName, std::int32_t bReadOnly, void* block) {
  return RunInFrame(CatchFrame::Request, block, [&] {
    // The log line stands before the null test, so a refused call still leaves its arguments in
    // the log; a null name is replaced by a literal because passing null to %s is undefined.
    LogF(g_Log, 1, "Function : <kvSetOpenParam> - Input Parameters\nbUseDSN = %d\nszDbName = %s\nbReadOnly = %d",
         bUseDSN, szDbName != nullptr ? szDbName : "(null)", bReadOnly);
    CExchangeCracker b;
    b.SetBlock(block);
    // NullArgument derives from nothing, so handlers for CKovaException or std::exception do not
    // match it, unlike the refusals that CheckText raises in the other setters. No field has been
    // put at this point.
    if (szDbName == nullptr) throw NullArgument{};
    if (bUseDSN)
      b.PutDBDSN(szDbName);
    else
      b.PutDBPath(szDbName);
    b.PutOperCode(bReadOnly ? 'O' : 'U');
    ExitLine("kvSetOpenParam");
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

std::int32_t kvSetCloseParam(std::int32_t aConnId, void* block) {
  return RunInFrame(CatchFrame::Request, block, [&] {
    LogF(g_Log, 1, "Function : <kvSetCloseParam> - Input Parameters\naConnId = %d", aConnId);
    CExchangeCracker b;
    b.SetBlock(block);
    b.PutConnectId(aConnId);
    b.PutOperCode('T');
    ExitLine("kvSetCloseParam");
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

std::int32_t kvSetRetrieveParam(const char* szTblName, const char* szViaOpt, const char* szKeyOpt,
                                const char* szMergeOpt, std::int32_t iConnectId, void* block) {
  return RunInFrame(CatchFrame::Request, block, [&] {
    constexpr const char* kWhere = "kvSetRetrieveParam";
    CheckText(szTblName, "szTblName is an invalid table name string", kWhere);
    CheckText(szViaOpt, "szViaOption is an invalid via option string", kWhere);
    CheckText(szKeyOpt, "szKeyOpt is an invalid key option string", kWhere);
    CheckText(szMergeOpt, "szMergeOpt is an invalid merge option string", kWhere);
    LogF(g_Log, 1,
         "Function : <kvSetRetrieveParam> - Input Parameters\nszTblName = %s\nszViaOpt = %s\nszKeyOpt = "
         "%s\nszMergeOpt = %s\niConnectId = %d",
         szTblName, szViaOpt, szKeyOpt, szMergeOpt, iConnectId);
    CExchangeCracker b;
    b.SetBlock(block);
    b.PutOperCode('R');
    b.PutTblName(szTblName);
    // Just the first character of each option counts: "Grp" puts 'G'. An empty option puts a zero
    // byte, which as a via option selects the table's own class, like a blank.
    b.PutViaOption(szViaOpt[0]);
    b.PutKeyOption(szKeyOpt[0]);
    b.PutMergeOption(szMergeOpt[0]);
    b.PutConnectId(iConnectId);
    ExitLine(kWhere);
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

std::int32_t kvSetStoreParam(const char* szTblName, std::int32_t bCheckParent, std::int32_t iConnectId,
                             void* block) {
  return RunInFrame(CatchFrame::Request, block, [&] {
    CheckText(szTblName, "szTblName is an invalid table name buffer", "kvSetStoreParam");
    LogF(g_Log, 1,
         "Function : <kvSetStoreParam> - Input Parameters\nszTblName : %s\nbCheckParent : %s\niConnectId : %d",
         szTblName, bCheckParent ? "True" : "False", iConnectId);
    CExchangeCracker b;
    b.SetBlock(block);
    b.PutOperCode('S');
    b.PutTblName(szTblName);
    // The parent check travels in the merge option, the field that a retrieve request uses for its
    // merge letter: 1 becomes 'T' and 0 becomes 'F'.
    b.PutMergeOption(bCheckParent ? 'T' : 'F');
    b.PutConnectId(iConnectId);
    ExitLine("kvSetStoreParam");
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

std::int32_t kvSetUpdateParam(const char* szTblName, std::int32_t iConnectId, void* block) {
  return SetTableRequest(kUpdate, szTblName, iConnectId, block);
}

std::int32_t kvSetEraseParam(const char* szTblName, std::int32_t iConnectId, void* block) {
  return SetTableRequest(kErase, szTblName, iConnectId, block);
}

std::int32_t kvSetCloneParam(const char* szTblName, std::int32_t iConnectId, void* block) {
  return SetTableRequest(kClone, szTblName, iConnectId, block);
}

std::int32_t kvSetRenumSeqNoParam(const char* szTblName, std::int32_t iConnectId, void* block) {
  return SetTableRequest(kRenumber, szTblName, iConnectId, block);
}

std::int32_t kvSetNoticeID(std::int32_t iNtcId, void* block) {
  return Accessor(block, " in [kvSetNoticeID]", [&](CExchangeCracker& b) {
    b.PutNoticeId(iNtcId);
    return 0;
  });
}

std::int32_t kvSetTableName(const char* szTblName, void* block) {
  return Accessor(block, " in [kvSetTableName]", [&](CExchangeCracker& b) {
    CheckText(szTblName, "szTblName is an invalid string", "kvSetTableName");
    b.PutTblName(szTblName);
    return 0;
  });
}

std::int32_t kvSetConnectId(std::int32_t iConnectId, void* block) {
  return Accessor(block, " in [kvSetConnectId]", [&](CExchangeCracker& b) {
    b.PutConnectId(iConnectId);
    CExchangeCracker::PutNoError(block);
    return 0;
  });
}

std::int32_t kvGetConnectId(void* block) {
  return Accessor(block, " in [kvGetConnectId]", [&](CExchangeCracker& b) {
    // Overwrites the code of an earlier failure, so a caller who needs that code has to call
    // kvGetErrorInfo before this.
    CExchangeCracker::PutNoError(block);
    return b.GetConnectId();
  });
}

std::int32_t kvSetRowCount(std::int32_t iCount, void* block) {
  return Accessor(block, " in [kvSetRowCount]", [&](CExchangeCracker& b) {
    b.PutNbrRows(iCount);
    return 0;
  });
}

std::int32_t kvGetRowCount(void* block) {
  return Accessor(block, " in [kvGetRowCount]", [&](CExchangeCracker& b) {
    // As in kvGetConnectId, an earlier return code is lost here; after a query, read the code
    // first and the row count second.
    CExchangeCracker::PutNoError(block);
    return b.GetNbrRows();
  });
}

std::int32_t kvGetErrorInfo(char* szMsg, std::int32_t* iCode, void* block) {
  // Works without a frame: a frame would report a failure into the very block whose error is being
  // read.
  try {
    Check(szMsg != nullptr, "szMsg is a wrong memory buffer", "kvGetErrorInfo", KV_E_BAD_POINTER);
    Check(iCode != nullptr, "iCode is not a valid pointer", "kvGetErrorInfo", KV_E_BAD_POINTER);
    CExchangeCracker b;
    b.SetBlock(block);
    int length = 0;
    // GetErrMsg sets length through its parameter; the export returns that count, not the number
    // of characters that CopyErrMsg places in szMsg.
    const std::string text = b.GetErrMsg(length);
    CopyErrMsg(szMsg, text);
    *iCode = b.GetReturnCode();
    return length;
  } catch (...) {
    // Covers every exception, so the caller sees the KV_E_BAD_POINTER of the pointer checks as -1
    // too. *iCode is assigned last and keeps its old value when an earlier step throws.
    return -1;
  }
}

}  // extern "C"
