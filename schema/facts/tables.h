// The facts of each table, one object per table, defined in the file named
// after the table.
#pragma once

#include "facts/TableFacts.h"

namespace schema {
extern const TableFacts kAntType;
extern const TableFacts kAssgn;
extern const TableFacts kAttch;
extern const TableFacts kCPfd;
extern const TableFacts kCmrSyst;
extern const TableFacts kComEl;
extern const TableFacts kEAnt;
extern const TableFacts kEAsStn;
extern const TableFacts kESrvcls;
extern const TableFacts kEStn;
extern const TableFacts kEmiss;
extern const TableFacts kFdgRef;
extern const TableFacts kFreq;
extern const TableFacts kGeo;
extern const TableFacts kGpub;
extern const TableFacts kGrp;
extern const TableFacts kGrpLnk;
extern const TableFacts kHistory;
extern const TableFacts kHorElev;
extern const TableFacts kModChar;
extern const TableFacts kNgma;
extern const TableFacts kNonGeo;
extern const TableFacts kNotice;
extern const TableFacts kNtcMemo;
extern const TableFacts kOrbit;
extern const TableFacts kPhase;
extern const TableFacts kProvn;
extern const TableFacts kPubSsn;
extern const TableFacts kSAsStn;
extern const TableFacts kSBeam;
extern const TableFacts kSrvArea;
extern const TableFacts kSrvCls;
extern const TableFacts kStrap;
extern const TableFacts kTrAffNtw;
extern const TableFacts kTrProvn;
// The repair tool's own version table (not one the library serves).
extern const TableFacts kMvtOoak;
}  // namespace schema
