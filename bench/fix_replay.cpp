// The floor of the Fix benchmark (bench/fix.sh): the repair tool's own
// statements, as the tests' statement log records them in its bound form
// (tests/offload/StatementLog.cpp states the record format), run again on a
// copy of the file the Fix started from, with nothing in between.
//
//   bench_fix_replay DATABASE LOG
//
// The tool prepares each statement text once and runs it again with new
// values; so does the replay: each distinct text is prepared at its first
// record (a hash map by text), and each record resets its statement, binds
// its values (texts and blobs straight from the log, never copied) and steps
// it to the end.  The tool's boxes each run in a transaction of their own;
// the whole replay runs in one, the least work there is.  The log is read
// into memory at once, before the transaction begins.  A statement that
// fails is told on standard error and the replay goes on, as the tool went
// on past its own failures; the status is then 1, and 2 for a log that
// cannot be read or opened or holds a value it did not record.
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

static_assert(std::endian::native == std::endian::little, "the log's numbers are read as they lie in memory");

// A reader of the log's numbers and byte strings; `Bad` once it ran past
// the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  bool AtEnd() const { return rest_.empty(); }
  bool Bad() const { return bad_; }

  std::uint64_t Number() {
    std::uint64_t n = 0;
    if (rest_.size() < sizeof n) return Fail();
    std::memcpy(&n, rest_.data(), sizeof n);
    rest_.remove_prefix(sizeof n);
    return n;
  }

  unsigned char Byte() {
    if (rest_.empty()) return static_cast<unsigned char>(Fail());
    const auto b = static_cast<unsigned char>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  std::string_view Bytes() {
    const std::uint64_t n = Number();
    if (bad_ || rest_.size() < n) return Fail(), std::string_view();
    const std::string_view out = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return out;
  }

 private:
  std::uint64_t Fail() {
    bad_ = true;
    rest_ = {};
    return 0;
  }

  std::string_view rest_;
  bool bad_ = false;
};

// Binds value `index` of a record; false for a value the log could not
// record, or a malformed one.
bool Bind(sqlite3_stmt* statement, int index, Reader& in) {
  switch (in.Byte()) {
    case SQLITE_INTEGER:
      return sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(in.Number())) == SQLITE_OK && !in.Bad();
    case SQLITE_FLOAT:
      return sqlite3_bind_double(statement, index, std::bit_cast<double>(in.Number())) == SQLITE_OK && !in.Bad();
    case SQLITE_TEXT: {
      const std::string_view text = in.Bytes();
      return !in.Bad() && sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                                              SQLITE_UTF8) == SQLITE_OK;
    }
    case SQLITE_BLOB: {
      const std::string_view blob = in.Bytes();
      return !in.Bad() && sqlite3_bind_blob64(statement, index, blob.data(), blob.size(), SQLITE_STATIC) == SQLITE_OK;
    }
    case SQLITE_NULL: return sqlite3_bind_null(statement, index) == SQLITE_OK;
    default: return false;
  }
}

int Replay(sqlite3* db, std::string_view log) {
  std::unordered_map<std::string_view, sqlite3_stmt*> prepared;
  Reader in(log);
  int status = 0;
  long long record = 0;
  while (!in.AtEnd()) {
    ++record;
    const std::string_view text = in.Bytes();
    const std::uint64_t count = in.Number();
    if (in.Bad()) {
      std::fprintf(stderr, "record %lld of the log is cut short\n", record);
      return 2;
    }
    sqlite3_stmt*& statement = prepared[text];
    if (statement == nullptr &&
        sqlite3_prepare_v3(db, text.data(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "record %lld: %s: %.*s\n", record, sqlite3_errmsg(db), static_cast<int>(text.size()),
                   text.data());
      return 2;
    }
    if (statement == nullptr || static_cast<std::uint64_t>(sqlite3_bind_parameter_count(statement)) != count) {
      std::fprintf(stderr, "record %lld holds %llu values for its statement\n", record,
                   static_cast<unsigned long long>(count));
      return 2;
    }
    sqlite3_reset(statement);
    for (std::uint64_t i = 1; i <= count; ++i)
      if (!Bind(statement, static_cast<int>(i), in)) {
        std::fprintf(stderr, "record %lld: value %llu cannot be bound\n", record, static_cast<unsigned long long>(i));
        return 2;
      }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      std::fprintf(stderr, "record %lld: %s: %s\n", record, sqlite3_errmsg(db), sqlite3_sql(statement));
      status = 1;
    }
  }
  for (auto& [text, statement] : prepared) sqlite3_finalize(statement);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_fix_replay DATABASE LOG\n");
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  const std::string log(file ? std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())
                             : std::string());
  if (!file.is_open() || file.bad()) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return 2;
  }
  int status = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK ? Replay(db, log) : 2;
  if (status != 2 && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) status = 2;
  if (status == 2) std::fprintf(stderr, "the replay was not kept: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return status;
}
