// The notice record file: the notices an offload writes, one record per row.
//
// A record-sequential file of variable-length records (framing: the run
// time's).  Each record is a four-digit record code followed by the display
// record of one entity as the bridge hands it out, cut to the code's length:
// position p of the record is position p - 4 of the display record.  The
// writer's record area is 820 characters and it declares 12 as the least
// length; readers read into 824 characters, declare 4, and use the part that
// belongs to the record's code, the rest of their area being spaces.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "batchrt/Layout.h"
#include "batchrt/RecordFile.h"

namespace noticefile {

inline constexpr std::size_t kWriterArea = 820;
inline constexpr std::size_t kWriterLeastLength = 12;
inline constexpr std::size_t kReaderArea = 824;
inline constexpr std::size_t kReaderLeastLength = 4;

struct RecordCode {
  std::string_view code;
  std::string_view entity;  // the bridge's entity code
  std::size_t length;       // the record's length: 4 + its display record
};

// Every code the offload writes.
inline constexpr RecordCode kRecordCodes[] = {
    {"0101", "TRA", 240}, {"0102", "HST", 82},  {"0103", "SST", 259},
    {"0104", "SSS", 96},  {"0105", "SNG", 88},  {"0106", "SPF", 49},
    {"0107", "SBM", 286}, {"0108", "SGR", 820}, {"0109", "SAS", 131},
    {"0110", "SEM", 162}, {"0111", "SCO", 392}, {"0112", "AST", 93},
    {"0116", "SOR", 115}, {"0117", "SPH", 26},  {"0118", "SMC", 181},
    {"0203", "EST", 338}, {"0206", "EAN", 221}, {"0207", "EEL", 23},
    {"0208", "EGR", 777}, {"0209", "EAS", 128}, {"0210", "EEM", 157},
    {"0211", "ECO", 392}, {"0215", "EAE", 17},
};

// The code's entry, or nullptr for a code the offload never writes.
constexpr const RecordCode* FindRecordCode(std::string_view code) {
  for (const RecordCode& entry : kRecordCodes)
    if (entry.code == code) return &entry;
  return nullptr;
}

// The modulation record: at most one, right after its emission's record.
inline constexpr std::string_view kModulationCode = "0118";

// Fields that readers rely on, positions from 0.
inline constexpr batchrt::Field kCode{"record code", 0, 4};
inline constexpr batchrt::Field kTransReceiptDate{"0101 receipt date", 27, 8};
inline constexpr batchrt::Field kTransNoticeId{"0101 notice id", 44, 9};
inline constexpr batchrt::Field kTransNoticeKind{"0101 notice kind", 53, 1};
inline constexpr batchrt::Field kSpaceStationNoticeId{"0103 notice id", 9, 9};
inline constexpr batchrt::Field kEarthStationNoticeId{"0203 notice id", 5, 9};
inline constexpr batchrt::Field kAssocEarthGroupId{"0203 group id", 257, 9};
inline constexpr batchrt::Field kGroupId{"0108/0208 group id", 4, 9};
inline constexpr batchrt::Field kBeamEmiRcp{"0107/0206 emission/reception", 5, 1};
inline constexpr batchrt::Field kBeamName{"0107/0206 beam name", 6, 8};

// The file as the offload writes it and as its readers read it.  The writer's
// file appears whole at its close or not at all, so that a reader never
// takes the records of a run that was cut short for a whole offload.
constexpr batchrt::FileDefinition WriterFile(std::string_view logical_name) {
  return {logical_name, batchrt::Organisation::kRecordSequential, kWriterArea,
          kWriterLeastLength, true};
}
constexpr batchrt::FileDefinition ReaderFile(std::string_view logical_name) {
  return {logical_name, batchrt::Organisation::kRecordSequential, kReaderArea,
          kReaderLeastLength};
}

}  // namespace noticefile
