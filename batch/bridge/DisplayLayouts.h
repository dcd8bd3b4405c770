// Every display record of the bridge, by entity; each is defined in the file
// of layouts/ named after its entity, with the rules that are no field.
//
// A record's sources are the rows it is built from, in the order of the
// source constants beside it; a step passes one row per source to
// BuildDisplay (an empty span where a row is absent) and then applies the
// record's rules.  The notice record file carries each record behind its
// record code (DisplayLayout::recordCode), cut to DisplayLayout::carried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bridge/DisplayRecord.h"
#include "facts/TableFacts.h"

namespace bridge {

// TRA, "0101": the notice row and up to three publication rows.
namespace tra_src { inline constexpr std::uint8_t kNotice = 0, kPub1 = 1, kPub2 = 2, kPub3 = 3; }
extern const DisplayLayout kTraRecord;
// What no field shows: the notice kind, the form code and the stored first
// byte of cmp_ntc_id, from the notice row.
void ShowTransactionRules(std::span<const char> noticeRow, std::span<char> record);
// The form code of a notice type and notification reason.
std::string_view FormCode(char ntcType, char ntfRsn);

// HST, "0102": one history row.
extern const DisplayLayout kHstRecord;

// SST, "0103": the notice row with its geo row (geostationary filling) or
// its non_geo row (non-geostationary filling).
namespace sst_src { inline constexpr std::uint8_t kNotice = 0, kOrbitData = 1; }
extern const DisplayLayout kSstGeoRecord;
extern const DisplayLayout kSstNonGeoRecord;
// long_from_180w: 180 plus the magnitude of the geo row's long_nom, cut.
void ShowLongitudeFrom180West(std::span<const char> geoRow, std::span<char> record);

// SSS "0104", SNG "0105": one strap, one noise-gamma row.
extern const DisplayLayout kSssRecord;
extern const DisplayLayout kSngRecord;

// SOR "0116": one orbit row; SPH "0117": one phase row; SPF "0106": one
// power-flux-density row.
extern const DisplayLayout kSorRecord;
// orbit_period, from prd_ddd, prd_hh and prd_mm.
void ShowOrbitPeriod(std::span<const char> orbitRow, std::span<char> record);
extern const DisplayLayout kSphRecord;
extern const DisplayLayout kSpfRecord;
// pfd_pos: the row's place in the fetched order, from 1.
void ShowPfdPosition(std::size_t place, std::span<char> record);

// SBM "0107", EAN "0206": one beam or antenna row with its ant_type row.
namespace beam_src { inline constexpr std::uint8_t kBeam = 0, kPattern = 1; }
extern const DisplayLayout kSbmRecord;
extern const DisplayLayout kEanRecord;

// SGR "0108", EGR "0208": one grp row with its first srv_cls, srv_area and
// fdg_ref rows and its gpub rows routed into the publication slots.
namespace grp_src {
inline constexpr std::uint8_t kGrp = 0;
inline constexpr std::uint8_t kSrvCls = 1;     // 4 rows
inline constexpr std::uint8_t kSrvArea = 5;    // 8 rows
inline constexpr std::uint8_t kAr11a = 13, kAr11c = 14, kAr14c = 15;
inline constexpr std::uint8_t kPubN = 16;      // 5 slots
inline constexpr std::uint8_t kPubB = 21;      // 3 slots
inline constexpr std::uint8_t kFdgRef = 24;    // 10 rows
inline constexpr std::uint8_t kCount = 34;
inline constexpr std::size_t kSrvClsRows = 4, kSrvAreaRows = 8, kPubNSlots = 5, kPubBSlots = 3,
                             kFdgRefRows = 10, kGpubRows = 11;
}  // namespace grp_src
extern const DisplayLayout kSgrRecord;
// The sources of both group records, in grp_src order.
std::span<const schema::TableFacts* const> GroupSources();
extern const DisplayLayout kEgrRecord;

// SAS "0109", EAS "0209": one assignment of a group's list, and the
// frequency-window record of the same entities (no notice record).
extern const DisplayLayout kSasRecord;
extern const DisplayLayout kEasRecord;
extern const DisplayLayout kWindowRecord;
// An assignment as the list keeps it: freq_sym and freq_assgn as 10 digits
// of 5 implied decimals.
struct AssignmentEntry {
  char freqSym = ' ';
  std::uint64_t freqAssgn = 0;
};
// What the record takes of its group: half its bandwidth in MHz (10 digits,
// 5 decimals) and its direction.
struct AssignmentGroup {
  std::uint64_t halfBandwidth = 0;
  char emiRcp = ' ';
};
// assgn_no (the entry's place), the frequency and the two edges of the
// emission, each in the unit its size asks for.
void ShowAssignment(const AssignmentEntry& entry, std::size_t place, const AssignmentGroup& group,
                    std::span<char> record);

// SEM "0110", EEM "0210": one emiss row.
extern const DisplayLayout kSemRecord;
extern const DisplayLayout kEemRecord;
// The four power fields of either record: -99.9 unless a value above -100.0.
void ShowPowers(const DisplayLayout& layout, std::span<const char> emissRow, std::span<char> record);

// SCO "0111", ECO "0211": one coordination entry, its provn rows in order.
namespace coordination_src { inline constexpr std::size_t kSlots = 40; }
extern const DisplayLayout kScoRecord;
extern const DisplayLayout kEcoRecord;
void ShowAdmCount(std::size_t administrations, std::span<char> record);

// SMC "0118": one mod_char row.
extern const DisplayLayout kSmcRecord;

// AST "0112": one s_as_stn row; stn_emi_rcp opposes the beam's emi_rcp.
extern const DisplayLayout kAstRecord;
void ShowStationDirection(char beamEmiRcp, std::span<char> record);

// EST "0203": the station filling (e_stn, notice) and the associated
// filling (e_as_stn, notice, geo or non_geo, ant_type, 4 e_srvcls).
namespace est_src {
inline constexpr std::uint8_t kStation = 0, kStationNotice = 1;
inline constexpr std::uint8_t kAssociated = 0, kNotice = 1, kOrbit = 2, kPattern = 3, kSrvcls = 4;
inline constexpr std::size_t kServiceClasses = 4, kAssociatedSources = 8;
}  // namespace est_src
extern const DisplayLayout kEstStationRecord;
extern const DisplayLayout kEstGeoRecord;
extern const DisplayLayout kEstNonGeoRecord;
// long_from_180w: 180 plus the magnitude of the row's long_nom, cut, into
// its 5-character field; zeros stay when long_nom is NULL.
void ShowLongitudeFrom180West(const schema::TableFacts& facts, std::span<const char> row, std::span<char> field);

// EEL "0207": one hor_elev row.
extern const DisplayLayout kEelRecord;

// Every layout above, for the checks and for readers that go by record code.
std::span<const DisplayLayout* const> AllDisplayLayouts();
// The layout of a record code (the first, where two fillings share one); nullptr when none.
const DisplayLayout* LayoutOfRecordCode(std::string_view code);

}  // namespace bridge
