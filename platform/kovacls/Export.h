// The export object: copies one notice, with every row that hangs below it,
// from one SQLite notice database file to another.
//
//   kovacls::NoticeExport e;
//   e.SetNullValue(values::Variant::Null());
//   e.SetNoticeId(values::Variant::I4(42));
//   e.SetSourcePath("/data/a.db");
//   e.SetTargetPath("/data/b.db");
//   e.SetKeepGrpId(false);
//   e.InitExportODBC();               // opens both files
//   values::Variant id = e.NoticeId();
//   e.Export(id);
//
// What is copied: the notice's rows of every table that a notice owns (see
// NoticeRows.h): those that hold its ntc_id, and those below its groups.
// ant_type, shared by all notices, is not copied.  Values go across as the
// source stores them.
//
// Group ids.  With KeepGrpId the groups keep their numbers, and a number
// that the target already holds is refused.  Without it each group gets a
// new number of the target, as a new group there would (the target's
// counter, never a number handed out before), and every column that holds a
// grp_id of the notice's groups follows: grp_id below them, and the group
// references tgt_grp_id, spl_grp_id, cmp_grp_id and lnk_grp_id.  A reference
// to a group of another notice is copied as it stands.
//
// The copy is one transaction of the target: a notice that the target holds
// already (DuplicateKey), a notice that the source lacks (NoSuchNotice) or
// any failure on the way leaves the target as it was.  The source is opened
// read-only.  Export hands the notice id back in noticeId as a 32-bit
// integer; a NULL or empty id is refused (InvalidArgument).
#pragma once

#include <memory>
#include <string>

#include "values/variant.h"

namespace kovacls {

class Database;

class NoticeExport {
 public:
  NoticeExport();
  ~NoticeExport();
  NoticeExport(const NoticeExport&) = delete;
  NoticeExport& operator=(const NoticeExport&) = delete;

  const std::string& SourcePath() const { return source_; }
  void SetSourcePath(std::string path) { source_ = std::move(path); }
  const std::string& TargetPath() const { return target_; }
  void SetTargetPath(std::string path) { target_ = std::move(path); }
  const values::Variant& NoticeId() const { return noticeId_; }
  void SetNoticeId(values::Variant id) { noticeId_ = std::move(id); }
  bool KeepGrpId() const { return keepGrpId_; }
  void SetKeepGrpId(bool keep) { keepGrpId_ = keep; }
  // The value that the caller takes for NULL.  The copy keeps a NULL as a
  // NULL whatever this holds; it is kept for the caller to read back.
  const values::Variant& NullValue() const { return nullValue_; }
  void SetNullValue(values::Variant v) { nullValue_ = std::move(v); }

  // Opens the source (read-only) and the target file; neither is created.
  void InitExportODBC();
  void Export(values::Variant& noticeId);

 private:
  std::string source_, target_;
  values::Variant noticeId_, nullValue_;
  bool keepGrpId_ = false;
  std::unique_ptr<Database> from_, to_;
};

}  // namespace kovacls
