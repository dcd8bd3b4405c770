// QXRBKOVA: the front door of the bridge.  It checks a request, opens the
// library connection on the first request of a run, closes it on request,
// hands the request to its module with the exchange block it owns for the
// run, and keeps the two optional traces (switch 3: the trace file and the
// modules' console lines; switch 4: the KOVA-IN/KOVA-OUT lines).
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "batchrt/ByteStream.h"
#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Switches.h"
#include "bridge/Bridge.h"
#include "bridge/ExchangeBlock.h"
#include "bridge/Library.h"
#include "bridge/Modules.h"
#include "bridge/RequestRecord.h"
#include "bridge/RowList.h"
#include "bridge/WriteRequest.h"

namespace bridge {
namespace {

using batchrt::Display;
using batchrt::FieldSpan;
using batchrt::FieldText;
using batchrt::MoveText;

constexpr const char* kTraceFile = "KOVATRAC.OUT";
constexpr std::string_view kLineEnd = "\r\n";
// The trace of one request: the record's first 32 characters, then seven lines
// of 80 characters, up to position 591.
constexpr std::size_t kTraceHeadWidth = 32;
constexpr std::size_t kTraceLineWidth = 80;
constexpr std::size_t kTraceLines = 7;

constexpr std::string_view kQualifiers = "SEBGARLNT ";
constexpr std::string_view kCallModes = "NPOCSI";
constexpr std::string_view kMergeOptions = "FPN";
constexpr std::string_view kFlags = "YN";
constexpr std::size_t kErrorSlots = 6;

// What the front door keeps between calls for the whole run.
struct FrontDoor {
  FrontDoor() {
    block.fill(' ');
    KeepDataPartKnown(block);
  }
  ExchangeBlock block;
  // Whether the block's connect id names a connection this run opened and
  // has not closed.
  bool connected = false;
  batchrt::ByteStreamFile trace;
  std::int64_t traceOffset = 0;
};

FrontDoor& Door() {
  static FrontDoor door;
  return door;
}

char CharAt(std::span<const char> record, const batchrt::Field& field) {
  return FieldText(record, field)[0];
}

bool OneOf(char c, std::string_view allowed) { return allowed.find(c) != std::string_view::npos; }

// Check codes collected in order, up to six two-letter slots.
class CheckList {
 public:
  void Add(std::string_view code) {
    if (text_.size() < kErrorSlots * 2) text_ += code;
  }
  void SetPairRefused() { text_ = "REVI"; }
  bool Empty() const { return text_.empty(); }
  // Refuses the request: status "P " and the list in its first 12 positions.
  void Refuse(std::span<char> record) const {
    SetStatus(record, kStatusRefused);
    std::span<char> list = FieldSpan(record, request::kErrorList);
    std::fill(list.begin(), list.end(), ' ');
    std::copy(text_.begin(), text_.end(), list.begin());
  }

 private:
  std::string text_;
};

void ShowLibraryAnswer(std::span<const char> blk, std::string_view code) {
  Display({"FR NKOVA:", code, ",", FieldText(blk, block::kRowCount), ",",
           FieldText(blk, block::kSqlState), ",", FieldText(blk, block::kData).substr(0, 100)});
}

void SetConnectionHeader(std::span<const char> record, std::span<char> blk, char operation) {
  SetHeaderFromRecord(record, blk);
  MoveText(blk, block::kOperation, std::string_view(&operation, 1));
}

void CreateTraceFile(FrontDoor& door) {
  batchrt::ByteStreamFile::Delete(kTraceFile);
  // Made anew or not at all: a file or link that reappeared after the delete
  // is never written through.
  const batchrt::StreamResult created = door.trace.CreateNew(kTraceFile);
  door.traceOffset = 0;
  if (!created.Done()) {
    char detail[4];
    std::snprintf(detail, sizeof detail, "%03u", static_cast<unsigned>(created.detail));
    Display({" RETURN-CODE : ", std::string_view(&created.status, 1), " / ", detail});
  }
}

// Whether the request's database name can name a data source: a name is
// taken whole, and the library reads it only up to a zero byte, so a name
// holding a control byte would open another source than the one it shows.
bool NameTakenWhole(std::span<const char> record) {
  const std::string_view name = FieldText(record, request::kDbName);
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
  });
}

// Opens the connection.  Returns the library's result; `opened` tells whether
// the open succeeded.  A database name that is not taken whole is refused
// as a failed open ("OC") without a library call; the return code stays as
// it was.
std::int32_t Open(FrontDoor& door, std::span<char> record, bool& opened) {
  // The library is loaded by every open, also one that is refused, so that
  // the caller's close finds it.
  ResolveLibrary();
  if (!NameTakenWhole(record)) {
    opened = false;
    SetStatus(record, kStatusOpenFailed);
    return 0;
  }
  // A new connection may name another database: nothing fetched before is kept.
  ClearKeptState();
  if (Tracing()) CreateTraceFile(door);
  std::span<char> blk(door.block);
  // "R" reads only; "O" and the writing requests need an updatable connection.
  const char operation = CharAt(record, request::kOperation) == 'R' ? 'O' : 'U';
  SetConnectionHeader(record, blk, operation);
  MoveText(blk, block::kConnectId, "");
  // Only the database name opens: nothing left in the data part may be taken
  // for a database path.
  PutRowOne(blk, {});
  MoveText(record, request::kOpenClearedKeys, "");
  if (Tracing()) Display({"TO NKOVA:", FieldText(blk, block::kTracedHeader)});
  const std::int32_t result = CallLibrary(blk);
  const std::int32_t code = BlockReturnCode(blk);
  if (Tracing()) ShowLibraryAnswer(blk, LastFourDigits(code));
  opened = code == 0;
  door.connected = opened;
  if (opened)
    MoveText(record, request::kConnState, "R");
  else
    SetStatus(record, kStatusOpenFailed);
  SetReturnCode(record, LastFourDigits(code));
  return result;
}

std::int32_t Close(FrontDoor& door, std::span<const char> record) {
  // Nothing read on this connection serves a request after it.
  ClearKeptState();
  std::span<char> blk(door.block);
  SetConnectionHeader(record, blk, 'T');
  if (Tracing()) Display({"TO NKOVA:", FieldText(blk, block::kTracedHeader)});
  const std::int32_t result = CallLibrary(blk);
  door.connected = false;
  if (Tracing()) {
    const std::int32_t code = BlockReturnCode(blk);
    Display({"FR NKOVA:", SignedTenDigits(code), ",", FieldText(blk, block::kSqlState), ",",
             FieldText(blk, block::kData).substr(0, 100)});
    door.trace.Close();
  }
  return result;
}

// A request that opens while the run holds a connection (its connection
// state was set back to a space) closes that one first: a run keeps one
// connection, and the new open may name another database or mode.
void CloseHeld(FrontDoor& door) {
  std::span<char> blk(door.block);
  MoveText(blk, block::kOperation, "T");
  CallLibrary(blk);
  door.connected = false;
}

// The checks of a retrieval, after the connection is open.
void CheckRetrieval(std::span<char> record, CheckList& checks) {
  const char mode = CharAt(record, request::kCallMode);
  const char qualifier = CharAt(record, request::kQualifier);
  const char merge = CharAt(record, request::kMergeOption);
  if (!OneOf(mode, kCallModes)) checks.Add("SE");
  if (!OneOf(qualifier, kQualifiers)) checks.Add("VI");
  if (!OneOf(merge, kMergeOptions)) checks.Add("ME");
  if (!OneOf(CharAt(record, request::kYnFlag), kFlags)) checks.Add("SU");
  if (!checks.Empty()) return;
  const std::string_view entity = FieldText(record, request::kEntity);
  if (!((mode == 'C' || mode == 'S') && qualifier == ' ')) {
    const auto allowed = AllowedQualifiers(entity, merge);
    if (allowed && !OneOf(qualifier, *allowed)) checks.SetPairRefused();
  }
  if (entity == "AID") MoveText(record, request::kMergeOption, "N");
}

// Whether two data-source names name the same source: the registry takes
// them without regard to ASCII case.
bool SameDataSource(std::string_view a, std::string_view b) { return SameNameAnyCase(a, b); }

// The capture databases keep their notices under ids whose first digit is
// raised by two.
void MapNoticeId(std::span<char> record) {
  const std::string_view db = FieldText(record, request::kDbName);
  const char merge = CharAt(record, request::kMergeOption);
  const bool capture = SameDataSource(db, "QXRP-ING") || SameDataSource(db, "QXRD-ING");
  if (!capture || (merge != 'F' && merge != 'P')) return;
  char& first = FieldSpan(record, request::kTransId)[0];
  if (first == '0') first = '2';
  else if (first == '1') first = '3';
}

void WriteTrace(FrontDoor& door, std::span<const char> record) {
  auto writeLine = [&](std::size_t offset, std::size_t width) {
    std::string line(record.data() + offset, width);
    line += kLineEnd;
    const batchrt::StreamResult written = door.trace.Write(door.traceOffset, line);
    if (written.Done())
      door.traceOffset += static_cast<std::int64_t>(line.size());
    else
      Display({"WRITE-FILE ERROR : ", SignedNineDigits(written.code)});
  };
  writeLine(0, kTraceHeadWidth);
  for (std::size_t i = 0; i < kTraceLines; ++i)
    writeLine(kTraceHeadWidth + i * kTraceLineWidth, kTraceLineWidth);
}

std::int32_t Serve(FrontDoor& door, std::span<char> record) {
  std::int32_t result = 0;
  CheckList checks;
  if (!IsEntityCode(FieldText(record, request::kEntity))) checks.Add("RE");
  const char operation = CharAt(record, request::kOperation);
  if (!OneOf(operation, "ORSM")) checks.Add("OP");
  if (!checks.Empty()) {
    checks.Refuse(record);
    return result;
  }
  const char state = CharAt(record, request::kConnState);
  if (state != 'R' && state != 'T' && state != 'C') {
    if (door.connected) CloseHeld(door);
    bool opened = false;
    result = Open(door, record, opened);
    if (!opened) return result;
  }
  if (state == 'T' || state == 'C') return Close(door, record);

  SetStatus(record, kStatusAccepted);
  MoveText(record, request::kReturnCodeSet, "00000000");
  std::span<char> blk(door.block);
  std::string_view module;
  switch (operation) {
    case 'S': module = kStoreModule; break;
    case 'M': module = kModifyModule; break;
    default:
      CheckRetrieval(record, checks);
      if (!checks.Empty()) {
        checks.Refuse(record);
        return result;
      }
      MapNoticeId(record);
      MoveText(blk, block::kOperation, "R");
      module = kRetrievalModule;
  }
  result = batchrt::Call(module, {record, blk});
  // The trace never changes what the request answers.
  if (Tracing()) WriteTrace(door, record);
  return result;
}

}  // namespace

std::int32_t QXRBKOVA(batchrt::Parameters parameters) {
  std::span<char> record = TakeRecord(parameters);
  const bool console = batchrt::SwitchOn(kConsoleSwitch);
  if (console) Display({"KOVA-IN :", FieldText(record, request::kRequestHead)});
  const std::int32_t result = Serve(Door(), record);
  if (console)
    Display({"KOVA-OUT:", FieldText(record, request::kReturnCodeShown), ",",
             FieldText(record, request::kStatus), ",", FieldText(record, request::kData).substr(0, 60)});
  return result;
}

// The unit works on the run's connection, whose id the front door's block
// holds since the open.
std::int32_t QXRBKTRN(batchrt::Parameters parameters) {
  std::span<char> record = TakeRecord(parameters);
  if (parameters.size() < 2 || parameters[1].empty())
    throw std::invalid_argument("the bridge's write unit was called without its action");
  const char action = parameters[1][0];
  const char* entry = action == kUnitBegin      ? "kvBeginTrans"
                      : action == kUnitCommit   ? "kvCommitTrans"
                      : action == kUnitRollBack ? "kvRollback"
                                                : nullptr;
  if (entry == nullptr) {
    CheckList checks;
    checks.Add("OP");
    checks.Refuse(record);
    return 0;
  }
  SetStatus(record, kStatusAccepted);
  MoveText(record, request::kReturnCodeSet, "00000000");
  // The open of the run's connection loaded the library; resolving it again
  // looked for a file and its entries twice a notice.
  if (!Door().connected) ResolveLibrary();
  // A read transaction starts a read of the notice: rows kept from before it
  // may be gone or changed in the state it reads.
  if (action == kUnitBegin) ClearNoticeState();
  std::span<char> blk(Door().block);
  const std::int32_t result = CallLibrary(blk, entry);
  SetReturnCode(record, LastFourDigits(result));
  if (result != 0) {
    SetStatus(record, kWriteLibraryError);
    Display({"NATIVE KOVA ERROR:", SignedTenDigits(result), "/", entry, "/",
             FieldText(blk, block::kData).substr(0, 60)});
  }
  return result;
}

}  // namespace bridge
