#include "fixer/core/FreqBuilder.h"

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "fixer/core/Module1.h"
#include "fixer/core/repairs/RepairSql.h"
#include "profile/Folders.h"

namespace fixer {

namespace {

constexpr std::int16_t kLogOpen = 3;

// The log itself cannot be written: nothing can report that but the caller
// of the repair.
class FreqLogError : public values::ComError {
 public:
  FreqLogError() : values::ComError(values::kFail, "cFREQset", "The frequency log " + FreqLogPath() + " cannot be written") {}
};

double Round5(double x) { return std::round(x * 100000.0) / 100000.0; }

using repairs::RunAsStatement;

// The rebuild of a group's rows of freq from its assignments.  The group
// rows are replaced as one unit, so that a group never loses its rows to a
// failed rebuild.  A builder rebuilds every group of its notices: the two
// statements are prepared at the first group and run again for each (made
// anew after one failed).
class GroupRebuild {
 public:
  explicit GroupRebuild(soci::session& sql) : sql_(sql) {}

  void operator()(int grpId) {
    grpId_ = grpId;
    try {
      repairs::RunAsUnit(sql_, [&] {
        if (!erase_) {
          erase_ = std::make_unique<soci::statement>(
              (sql_.prepare << "DELETE FROM freq WHERE grp_id = :g", soci::use(grpId_)));
          // The bandwidth is in kHz and an integer: the half band in MHz is
          // a real division, on every engine.
          insert_ = std::make_unique<soci::statement>(
              (sql_.prepare << "INSERT INTO freq (ntc_id, emi_rcp, beam_name, grp_id, seq_no, freq_sym, freq_assgn,"
                               " freq_mhz, freq_min, freq_max, bdwdth, fdg_reg, d_prot_eff, pel_no, ntc_type)"
                               " SELECT DISTINCT grp.ntc_id, grp.emi_rcp, grp.beam_name, assgn.grp_id, assgn.seq_no,"
                               " assgn.freq_sym, assgn.freq_assgn, assgn.freq_mhz, assgn.freq_mhz - grp.bdwdth /"
                               " 2000.0, assgn.freq_mhz + grp.bdwdth / 2000.0, grp.bdwdth, grp.fdg_reg,"
                               " grp.d_prot_eff, grp.pel_no, notice.ntc_type"
                               " FROM assgn, grp, notice WHERE assgn.grp_id = :g AND assgn.grp_id = grp.grp_id AND"
                               " grp.ntc_id = notice.ntc_id AND assgn.freq_assgn > 0 AND grp.bdwdth > 0",
               soci::use(grpId_)));
        }
        erase_->execute(true);
        insert_->execute(true);
      });
    } catch (...) {
      erase_.reset();
      insert_.reset();
      throw;
    }
  }

 private:
  soci::session& sql_;
  int grpId_ = 0;
  std::unique_ptr<soci::statement> erase_, insert_;
};

struct Notice {
  int id;
  std::string type;
  soci::indicator typeInd;
};

// The notices of a selection whose conditions take the text parameters
// `letters` (and the notice filter first, when it is set).
std::vector<Notice> Notices(Module1& m, const std::string& condition, std::vector<std::string> letters) {
  soci::session& sql = m.MainConnection.Cn();
  const bool one = m.NtcIdFilter > 0;
  std::string text = "SELECT ntc_id, ntc_type FROM notice WHERE ";
  text += one ? "ntc_id = :n AND (" + condition + ")" : condition;
  text += " ORDER BY ntc_id";
  int id = 0;
  std::string type;
  soci::indicator typeInd = soci::i_null;
  soci::statement st(sql);
  st.alloc();
  st.prepare(text);
  if (one) st.exchange(soci::use(m.NtcIdFilter));
  for (std::string& l : letters) st.exchange(soci::use(l));
  st.exchange(soci::into(id));
  st.exchange(soci::into(type, typeInd));
  st.define_and_bind();
  st.execute();
  std::vector<Notice> out;
  while (st.fetch()) out.push_back({id, typeInd == soci::i_ok ? type : std::string(), typeInd});
  return out;
}

struct Group {
  int id;
  std::string srType, beamName, emiRcp, dProtEff, fdgReg;
  soci::indicator srInd, beamInd, emiInd, dateInd, fdgInd, pelInd;
  int pelNo;
};

std::vector<Group> Groups(soci::session& sql, int ntcId) {
  Group g{};
  soci::statement st =
      (sql.prepare << "SELECT grp_id, sr_type, beam_name, emi_rcp, d_prot_eff, fdg_reg, pel_no FROM grp"
                      " WHERE ntc_id = :n ORDER BY grp_id",
       soci::use(ntcId), soci::into(g.id), soci::into(g.srType, g.srInd), soci::into(g.beamName, g.beamInd),
       soci::into(g.emiRcp, g.emiInd), soci::into(g.dProtEff, g.dateInd), soci::into(g.fdgReg, g.fdgInd),
       soci::into(g.pelNo, g.pelInd));
  st.execute();
  std::vector<Group> out;
  while (st.fetch()) out.push_back(g);
  return out;
}

// The frequency row being built: what the pair builder writes besides the
// pair's own values.  Kept for a whole repair, as the builder keeps it.
struct FreqRow {
  int ntcId = 0, grpId = 0, seqNo = 1;
  std::string ntcType, emiRcp, beamName, fdgReg, dProtEff;
  soci::indicator typeInd = soci::i_null, emiInd = soci::i_null, beamInd = soci::i_null, fdgInd = soci::i_null,
                  dateInd = soci::i_null, pelInd = soci::i_null;
  int pelNo = 0;
};

// The log is made anew at its first use, as the batch programs make their
// trace: the old one is deleted and a file is created that nothing had the
// name of, so that a link planted at the name is never written through.
// Each line goes to the file as it is logged.
void LogLine(Module1& m, const std::string& line) {
  if (m.LogFileNo != kLogOpen) {
    m.LogFileNo = kLogOpen;
    std::error_code ec;  // a folder that cannot be made fails the create below
    std::filesystem::create_directories(std::filesystem::path(FreqLogPath()).parent_path(), ec);
    batchrt::ByteStreamFile::Delete(FreqLogPath());
    m.FreqLogEnd = 0;
    if (!m.FreqLog.CreateNew(FreqLogPath()).Done()) m.FreqLogEnd = -1;
  }
  if (m.FreqLogEnd < 0) throw FreqLogError();
  const std::string text = line + "\r\n";
  if (!m.FreqLog.Write(m.FreqLogEnd, text).Done()) {
    m.FreqLogEnd = -1;
    throw FreqLogError();
  }
  m.FreqLogEnd += static_cast<std::int64_t>(text.size());
}

std::string Description() { return CurrentError().Description(); }

// The rows of the group of `f` from pairs of its assignments; a failure is
// logged and ends this group's build.
void BuildAPIFreqRow(Module1& m, FreqRow& f) {
  try {
    soci::session& sql = m.MainConnection.Cn();
    struct Assignment {
      std::string sym;
      soci::indicator symInd;
      double mhz;
      soci::indicator mhzInd;
    };
    std::vector<Assignment> assignments;
    {
      Assignment a{};
      soci::statement st = (sql.prepare << "SELECT freq_sym, freq_mhz FROM assgn WHERE grp_id = :g ORDER BY seq_no",
                            soci::use(f.grpId), soci::into(a.sym, a.symInd), soci::into(a.mhz, a.mhzInd));
      st.execute();
      while (st.fetch()) assignments.push_back(a);
    }
    int position = f.seqNo;
    for (std::size_t i = 0; i + 1 < assignments.size(); i += 2, ++position) {
      const Assignment& first = assignments[i];
      const Assignment& second = assignments[i + 1];
      const double lower = first.mhzInd == soci::i_ok ? first.mhz : 0;
      const double upper = second.mhzInd == soci::i_ok ? second.mhz : 0;
      std::string sym = first.symInd == soci::i_ok ? first.sym : std::string();
      if (lower <= 0 || upper <= 0) continue;
      const PairValues v = PairRow(lower, upper, sym);
      RunAsStatement(sql, [&] {
        sql << "DELETE FROM freq WHERE grp_id = :g AND seq_no = :s", soci::use(f.grpId), soci::use(position);
      });
      soci::indicator symInd = sym.empty() ? soci::i_null : soci::i_ok;
      double assgn = v.freqAssgn.value_or(0);
      soci::indicator assgnInd = v.freqAssgn ? soci::i_ok : soci::i_null;
      double mhz = v.freqMhz, lo = v.freqMin, hi = v.freqMax;
      int bw = v.bdwdth;
      soci::indicator fdgInd = f.fdgInd == soci::i_ok && !f.fdgReg.empty() ? soci::i_ok : soci::i_null;
      soci::indicator dateInd = f.dateInd == soci::i_ok && !f.dProtEff.empty() ? soci::i_ok : soci::i_null;
      RunAsStatement(sql, [&] {
        sql << "INSERT INTO freq (ntc_id, emi_rcp, beam_name, grp_id, seq_no, freq_sym, freq_assgn, freq_mhz,"
               " freq_min, freq_max, bdwdth, fdg_reg, d_prot_eff, pel_no, ntc_type, spare)"
               " VALUES (:n, :e, :b, :g, :s, :y, :a, :m, :lo, :hi, :w, :f, :d, :p, :t, NULL)",
            soci::use(f.ntcId), soci::use(f.emiRcp, f.emiInd), soci::use(f.beamName, f.beamInd), soci::use(f.grpId),
            soci::use(position), soci::use(sym, symInd), soci::use(assgn, assgnInd), soci::use(mhz), soci::use(lo),
            soci::use(hi), soci::use(bw), soci::use(f.fdgReg, fdgInd), soci::use(f.dProtEff, dateInd),
            soci::use(f.pelNo, f.pelInd), soci::use(f.ntcType, f.typeInd);
      });
    }
  } catch (const FreqLogError&) {
    throw;
  } catch (const repairs::BoxUndone&) {
    throw;
  } catch (...) {
    ++m.ReportedFailures;
    LogLine(m, "ntc_id " + std::to_string(f.ntcId) + " grp_id " + std::to_string(f.grpId) + " " + Description());
  }
}

// The SQL builders: every group of the selected notices, read on the second
// connection, rebuilt on the first.  The groups are all read before the
// first is rebuilt: the first connection's writes are one transaction on
// SQLite, which keeps a reader on another connection out once it has grown
// large.  A failure is shown and ends the repair.
void BuildBySql(Module1& m, const std::string& condition, std::vector<std::string> letters) {
  try {
    std::vector<int> groups;
    int ntcId = 0, grpId = 0;
    std::unique_ptr<soci::statement> st;  // prepared at the first notice, run again for each
    for (const Notice& n : Notices(m, condition, std::move(letters))) {
      ntcId = n.id;
      if (!st)
        st = std::make_unique<soci::statement>(
            (m.FreqConnection.Cn().prepare << "SELECT grp_id FROM grp WHERE ntc_id = :n ORDER BY grp_id",
             soci::use(ntcId), soci::into(grpId)));
      st->execute();
      while (st->fetch()) groups.push_back(grpId);
    }
    GroupRebuild rebuild(m.MainConnection.Cn());
    for (int g : groups) rebuild(g);
  } catch (const repairs::BoxUndone&) {
    throw;
  } catch (...) {
    m.ReportRepairFailure();
  }
}

// The pair builders' frame: the log's header, the deletion of the builder's
// beam, then each notice's groups.  A failure is logged and the builder goes
// on with the next group (or ends, when the notices cannot be selected).
template <typename EachGroup>
void BuildByPairs(Module1& m, const std::string& beam, const std::string& reason, EachGroup eachGroup) {
  LogLine(m, "Mendora Log for Freq errors ");
  FreqRow f;
  auto logFailure = [&] {
    ++m.ReportedFailures;
    LogLine(m, "Notice " + std::to_string(f.ntcId) + " grp_id " + std::to_string(f.grpId) + " " + Description());
  };
  try {
    soci::session& sql = m.MainConnection.Cn();
    std::string b = beam;
    RunAsStatement(sql, [&] {
      if (m.NtcIdFilter > 0)
        sql << "DELETE FROM freq WHERE beam_name = :b AND ntc_id = :n", soci::use(b), soci::use(m.NtcIdFilter);
      else
        sql << "DELETE FROM freq WHERE beam_name = :b", soci::use(b);
    });
  } catch (const FreqLogError&) {
    throw;
  } catch (const repairs::BoxUndone&) {
    throw;
  } catch (...) {
    logFailure();
  }
  std::vector<Notice> notices;
  try {
    notices = Notices(m, "ntf_rsn = :r", {reason});
  } catch (const repairs::BoxUndone&) {
    throw;
  } catch (...) {
    logFailure();
    return;
  }
  for (const Notice& n : notices) {
    f.ntcId = n.id;
    f.ntcType = n.type;
    f.typeInd = n.typeInd;
    std::vector<Group> groups;
    try {
      groups = Groups(m.MainConnection.Cn(), n.id);
    } catch (const repairs::BoxUndone&) {
      throw;
    } catch (...) {
      logFailure();
      continue;
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
      try {
        eachGroup(f, groups[i], i == 0);
      } catch (const FreqLogError&) {
        throw;
      } catch (const repairs::BoxUndone&) {
        throw;
      } catch (...) {
        logFailure();
      }
    }
  }
}

void TakeGroup(FreqRow& f, const Group& g) {
  f.seqNo = 1;
  f.grpId = g.id;
  f.beamName = g.beamName;
  f.beamInd = g.beamInd;
  f.emiRcp = g.emiRcp;
  f.emiInd = g.emiInd;
}

}  // namespace

PairValues PairRow(double lower, double upper, const std::string& freqSym) {
  PairValues v{};
  v.freqMin = Round5(lower);
  v.freqMax = Round5(upper);
  v.freqMhz = Round5((lower + upper) / 2);
  if (freqSym == "M") v.freqAssgn = v.freqMhz;
  else if (freqSym == "K") v.freqAssgn = Round5(v.freqMhz * 1000);
  else if (freqSym == "G") v.freqAssgn = Round5(v.freqMhz / 1000);
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  v.bdwdth = static_cast<int>(std::nearbyint((upper - lower) * 1000));
  std::fesetround(mode);
  return v;
}

std::string FreqLogPath() { return profile::QmSoftFolder("MVTfixV7") + "/mendora.log"; }

void BuildFreqForAP4(Module1& m) {
  BuildBySql(m, "ntf_rsn <> :u AND ntf_rsn <> :a AND plan_id IS NULL", {"U", "A"});
}

void BuildFreqForPlanNotices(Module1& m) {
  BuildBySql(m, "(ntf_rsn = :b OR ntf_rsn = :p) OR (ntf_rsn = :n2 AND plan_id IS NOT NULL)", {"B", "P", "N"});
}

void BuildFreqForADVP(Module1& m) {
  GroupRebuild rebuild(m.MainConnection.Cn());
  BuildByPairs(m, "ADVP", "A", [&m, &rebuild](FreqRow& f, const Group& g, bool first) {
    soci::session& sql = m.MainConnection.Cn();
    if (first) {
      int id = g.id;
      RunAsStatement(sql, [&] { sql << "DELETE FROM freq WHERE grp_id = :g", soci::use(id); });
    }
    TakeGroup(f, g);
    f.dProtEff = g.dProtEff;
    f.dateInd = g.dateInd;
    f.fdgReg = g.fdgReg;
    f.fdgInd = g.fdgInd;
    f.pelNo = g.pelNo;
    f.pelInd = g.pelInd;
    if (g.srInd != soci::i_ok) BuildAPIFreqRow(m, f);
    else rebuild(g.id);
  });
}

void BuildFreqForRS49(Module1& m) {
  BuildByPairs(m, "RS49", "U", [&m](FreqRow& f, const Group& g, bool) {
    TakeGroup(f, g);
    BuildAPIFreqRow(m, f);
  });
}

}  // namespace fixer
