// The entity steps of the retrieval module; QXRDBRET dispatches on the
// entity code to them.  Each is one function of the request (Retrieval.h).
#pragma once

#include <array>
#include <string>

#include "bridge/Retrieval.h"
#include "bridge/RowList.h"

namespace bridge {

inline constexpr std::size_t kNoticeRowSize = 133;

// The notice row that TRA and SST share, with the id of its notice (9
// digits; empty while it holds none).
struct NoticeRowBuffer : KeptState {
  NoticeRowBuffer() : KeptState(Kept::kForTheNotice) {}
  std::string noticeId;
  std::array<char, kNoticeRowSize> row{};
  void Clear() override { noticeId.clear(); }
};
NoticeRowBuffer& NoticeBuffer();

// What TRA and SST share: the notice row of `noticeId` fetched into the
// buffer (false when the library failed or found none), and the transaction
// record built from the buffer and the notice's publication rows, handed out
// (false after a library error).  `table` is the name as sent.
bool FetchNoticeRow(Retrieval& retrieval, std::string_view noticeId, std::string_view table);
bool BuildTransactionRecord(Retrieval& retrieval, std::string_view pubTable);
// The ant_type row of pattern `id`, read once for the transaction's notice
// and kept; nullptr after a library error (status "*") or when no row has
// that pattern.
const std::string* PatternRow(Retrieval& retrieval, std::int32_t id);
// One row read once and kept, with the key it was read by, for the read of
// the notice.
struct HeldRow : KeptState {
  HeldRow() : KeptState(Kept::kForTheNotice) {}
  std::string key;  // empty while it holds none
  std::string row;
  bool Holds(std::string_view k) const { return !key.empty() && key == k; }
  void Hold(std::string k, std::span<const char> r) {
    key = std::move(k);
    row.assign(r.begin(), r.end());
  }
  void Clear() override { key.clear(); }
};
// The grp row read last (for a group's record or its assignments), keyed by
// its 9-digit group id: the assignments of the group just handed out find it.
HeldRow& BuiltGroupRow();
// The orbit-data row (geo or non_geo) of a notice, keyed by the table's name
// and the notice id: read by the space station or by the first associated
// earth station of the notice, whichever comes first.
HeldRow& NoticeOrbitRow();
// A notice id, a group id: the last nine digits of the value.
std::string NineDigits(std::int64_t value);

// TRA: the transaction record of the request's notice.
void RetrieveTransaction(Retrieval& retrieval);
// SST: the space station, its transaction record (call mode "O") or the
// geostationary stations by longitude (qualifier "L").
void RetrieveSpaceStation(Retrieval& retrieval);
// SSS, SNG: the straps and noise-gamma rows of the notice.
void RetrieveStraps(Retrieval& retrieval);
void RetrieveNoiseGamma(Retrieval& retrieval);
// SOR, SPH: the orbits, and the phases of one orbit.
void RetrieveOrbits(Retrieval& retrieval);
void RetrievePhases(Retrieval& retrieval);
// SPF: the power-flux-density rows.
void RetrievePowerFluxDensity(Retrieval& retrieval);
// SBM, EAN: the space beams, the earth antennas.
void RetrieveBeams(Retrieval& retrieval);
// SGR, EGR: the groups of a space beam, of an earth antenna.
void RetrieveGroups(Retrieval& retrieval);
// SAS, EAS: the assignments of a space group, of an earth group, and with
// qualifier "T" the frequency window.
void RetrieveSpaceAssignments(Retrieval& retrieval);
void RetrieveEarthAssignments(Retrieval& retrieval);
// SEM, EEM: the emissions of a space group, of an earth group; SMC: the
// modulation characteristics of one emission; SCO, ECO: the coordination
// entries of a space group, of an earth group.
void RetrieveSpaceEmissions(Retrieval& retrieval);
void RetrieveEarthEmissions(Retrieval& retrieval);
void RetrieveModulation(Retrieval& retrieval);
void RetrieveSpaceCoordination(Retrieval& retrieval);
void RetrieveEarthCoordination(Retrieval& retrieval);
// AST: the associated space stations of a space group.  EST: the earth
// station of the notice, or (qualifier "S") the associated earth stations of
// a space group.  EEL: the horizon elevations of the notice.
void RetrieveAssociatedSpaceStations(Retrieval& retrieval);
void RetrieveEarthStations(Retrieval& retrieval);
void RetrieveHorizonElevations(Retrieval& retrieval);
// HST: the history rows of the request's notice, one per request.
void RetrieveHistory(Retrieval& retrieval);
// EAE: antenna elevations, asked of a table the library does not serve.
void RetrieveAntennaElevations(Retrieval& retrieval);

}  // namespace bridge
