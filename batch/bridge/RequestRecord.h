// The bridge request record: the one area a batch program hands the bridge.
//
// 1,493 characters of text and display digits, positions counted from 0.  The
// caller sets it to spaces once per run and then changes only the fields a
// request needs; the bridge answers in the same record.  Every field is read
// and written through batchrt's field accessors with the fields below; the
// key area's entries name each entity's parent and continuation keys.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "batchrt/Layout.h"

namespace bridge {

inline constexpr std::size_t kRequestRecordSize = 1493;

namespace request {

using batchrt::Field;

inline constexpr Field kTransId{"QX-REQ-TRANS-ID", 0, 9};
inline constexpr Field kOperation{"QX-REQ-OPERATION", 9, 1};
inline constexpr Field kEntity{"QX-REQ-ENTITY", 10, 3};
inline constexpr Field kCallMode{"QX-REQ-CALL-MODE", 13, 1};
inline constexpr Field kQualifier{"QX-REQ-QUALIFIER", 14, 1};
inline constexpr Field kMergeOption{"QX-REQ-MERGE-OPTION", 15, 1};
inline constexpr Field kYnFlag{"QX-REQ-YN-FLAG", 16, 1};
inline constexpr Field kConnState{"QX-REQ-CONN-STATE", 17, 1};
inline constexpr Field kDbName{"QX-REQ-DB-NAME", 18, 8};
inline constexpr Field kData{"QX-REQ-DATA", 26, 816};
inline constexpr Field kReturnCode{"QX-REQ-RETURN-CODE", 842, 9};
inline constexpr Field kCallerArea{"QX-REQ-CALLER-AREA", 851, 78};
inline constexpr Field kErrorList{"QX-REQ-ERROR-LIST", 929, 60};
inline constexpr Field kStatus{"QX-REQ-STATUS", 989, 2};
inline constexpr Field kKeyId{"QX-REQ-KEY-ID", 991, 9};
inline constexpr Field kKeys{"QX-REQ-KEYS", 1000, 493};

// Parts of the fields above that the bridge moves on their own.
inline constexpr Field kRequestHead{"request fields", 0, 26};
inline constexpr Field kReturnCodeShown{"return code", 842, 4};
inline constexpr Field kReturnCodeSet{"return code set per request", 842, 8};
// The SMC request names its emission in the data area: the group id (9
// digits) and the emission's seq_no, 5 digits (a seq_no beyond 9999 needs
// them), or 4 followed by a position that is not a digit (the short key).
inline constexpr Field kSmcKey{"SMC key: grp_id and seq_emiss", 26, 14};
inline constexpr std::size_t kSmcShortKeyWidth = 13;
// Emptied by every open: the key id and the keys of the space and earth
// stations' entities.
inline constexpr Field kOpenClearedKeys{"keys cleared by an open", 991, 171};

// The key area, entity by entity.
inline constexpr Field kHstContinuation{"HST continuation", 1000, 4};
inline constexpr Field kSstNoticeId{"SST notice id", 1004, 9};
inline constexpr Field kSssContinuation{"SSS continuation", 1013, 4};
inline constexpr Field kSngContinuation{"SNG continuation", 1017, 4};
inline constexpr Field kSorContinuation{"SOR continuation, SPH parent", 1021, 2};
inline constexpr Field kSphContinuation{"SPH continuation", 1023, 4};
inline constexpr Field kSpfContinuation{"SPF continuation", 1027, 2};
inline constexpr Field kSbmContinuation{"SBM continuation, SGR parent", 1029, 9};
inline constexpr Field kSgrContinuation{"SGR continuation, space group parent", 1038, 9};
inline constexpr Field kAstContinuation{"AST continuation", 1047, 28};
inline constexpr Field kSemContinuation{"SEM continuation", 1075, 4};
inline constexpr Field kScoContinuation{"SCO continuation", 1079, 12};
inline constexpr Field kScoKeyPart{"SCO key part", 1091, 1};
inline constexpr Field kSasContinuation{"SAS continuation", 1092, 4};
inline constexpr Field kEstContinuation{"EST continuation", 1096, 4};
inline constexpr Field kEstNoticeId{"EST notice id", 1104, 9};
inline constexpr Field kEanContinuation{"EAN continuation, EGR parent", 1113, 9};
inline constexpr Field kEelContinuation{"EEL continuation", 1122, 4};
inline constexpr Field kEelKeyPart{"EEL key part", 1126, 1};
inline constexpr Field kEaeContinuation{"EAE continuation", 1127, 4};
inline constexpr Field kEaeKeyPart{"EAE key part", 1131, 1};
inline constexpr Field kEgrContinuation{"EGR continuation, earth group parent", 1132, 9};
inline constexpr Field kEemContinuation{"EEM continuation", 1141, 4};
inline constexpr Field kEcoContinuation{"ECO continuation", 1145, 12};
inline constexpr Field kEcoKeyPart{"ECO key part", 1157, 1};
inline constexpr Field kEasContinuation{"EAS continuation", 1158, 4};
// The seq_no of the emission SEM or EEM handed out last, 5 digits: the key
// of its modulation record (SMC), which the position in the continuation key
// is not once the group's seq_no have gaps.  Beyond the keys an open empties.
inline constexpr Field kEmissionSeqNo{"SEM/EEM seq_no handed out", 1162, 5};
inline constexpr Field kWindowFrequency{"frequency window input", 1378, 9};
inline constexpr Field kWindowCount{"frequency window count", 1432, 4};

// Children's continuation keys emptied when a parent row is handed out.
inline constexpr Field kSstChildren{"SST children", 1004, 100};
inline constexpr Field kSorChildren{"SOR children", 1023, 4};
inline constexpr Field kSbmChildren{"SBM children", 1029, 75};
inline constexpr Field kEanChildren{"EAN children", 1113, 49};
inline constexpr Field kSgrChildren{"SGR children", 1038, 66};
inline constexpr Field kEgrChildren{"EGR children", 1132, 30};

}  // namespace request

// Return codes (first four characters of QX-REQ-RETURN-CODE) and statuses.
inline constexpr std::string_view kRowHandedOut = "0000";
inline constexpr std::string_view kNothingFound = "0307";
inline constexpr std::string_view kRowMissing = "0326";

inline constexpr std::string_view kStatusAccepted = "  ";
inline constexpr std::string_view kStatusRefused = "P ";
inline constexpr std::string_view kStatusOpenFailed = "OC";
inline constexpr std::string_view kStatusNoRow = "Y ";
inline constexpr std::string_view kStatusNoSuchKey = "CR";
inline constexpr std::string_view kStatusKeyMissing = "CO";
inline constexpr std::string_view kStatusNoKeyId = "CK";

// The 29 entity codes the request checks accept, in the order they are tested.
inline constexpr std::array<std::string_view, 29> kEntityCodes = {
    "TRA", "HST", "SST", "SSS", "SNG", "SOR", "SPH", "SPF", "AST", "SBM",
    "SGR", "SAS", "SCO", "SEM", "SMA", "SRE", "SMC", "EST", "EAN", "EEL",
    "EAE", "EGR", "EAS", "ECO", "EEM", "ERE", "EMA", "AID", "PEL"};

bool IsEntityCode(std::string_view code);

// Whether the bridge's answer in `record` handed out a row (or carried out
// a modify or store): return code "0000" and status spaces.  Any other
// answer ends a caller's walk: a return code other than "0000", or a
// refusal, which the status tells whatever the return code holds ("P ",
// "OC", "CO", "CR" and "CK" leave "0000" there).
bool HandedOut(std::span<const char> record);

// Whether a digit field of the caller (notice id, KEY-ID, a key) holds
// digits only.  A field that is neither digits nor spaces names no row.
bool IsDigits(std::string_view field);
bool IsSpaces(std::string_view field);

// The qualifiers an entity allows, for a given merge option; nullopt when the
// entity takes any qualifier that the qualifier check accepts.
std::optional<std::string_view> AllowedQualifiers(std::string_view entity,
                                                  char mergeOption);

}  // namespace bridge
