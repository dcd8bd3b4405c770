// A window on the statements a program runs against a SQLite file:
// preloaded into the program (LD_PRELOAD), it wraps sqlite3_open_v2 and
// traces every connection the program opens, one statement at a time.
// Three forms:
//
//   (default)                    one line per statement, its parameters
//                                bound in place, to standard error:
//                                  LOG:  statement: SELECT ... WHERE ntc_id = 100001 ...
//                                the form PostgreSQL gives the same statements
//                                with log_statement=all and
//                                client_min_messages=log, so that one reader
//                                counts them on both engines (the offload tests);
//   QM_STATEMENT_LOG_FORM=sql    each statement, its parameters bound in place,
//                                ended by ";", without the statements that
//                                begin, end or roll back a whole transaction
//                                (savepoints stay), so that the sqlite3 shell
//                                can replay the work inside one;
//   QM_STATEMENT_LOG_FORM=bound  the same statements as the sql form, each as
//                                its own text (with its parameters) and the
//                                values bound to them, in the record format
//                                below, so that a replay can prepare each text
//                                once and run it again with new values, as the
//                                program did (bench_fix_replay, the floor of
//                                the Fix benchmark).
//
// QM_STATEMENT_LOG names a file to write to instead of standard error;
// QM_STATEMENT_LOG_DB, a database file: only connections to it are traced.
// Statements run by triggers are left out: they are part of the one above.
//
// The bound form's records, one for each run of a statement, back to back.
// Every number is 8 bytes, least-significant byte first; a value's type is
// one byte, SQLite's own code for it:
//
//   record  := length, the statement's text (sqlite3_sql), count, count values
//   value   := 1 (SQLITE_INTEGER), the integer
//            | 2 (SQLITE_FLOAT), the double's 8 bytes (IEEE 754)
//            | 3 (SQLITE_TEXT), length, the UTF-8 bytes
//            | 4 (SQLITE_BLOB), length, the bytes
//            | 5 (SQLITE_NULL)
//            | 0, a value bound in a way this log does not record (text in
//              UTF-16); a replay must refuse it
//
// count is the statement's number of parameters; value i is the one bound
// to parameter i (from 1), a parameter never bound or cleared being NULL.
// SQLite has no getter for bound values, so this module also wraps the
// sqlite3_bind_* functions and keeps each statement's current values, until
// sqlite3_clear_bindings or sqlite3_finalize; a zeroblob is kept as a blob
// of as many zero bytes.  sqlite3_bind_text16 and sqlite3_bind_pointer are
// not wrapped (no program here calls them).
#include <dlfcn.h>
#include <sqlite3.h>
#include <strings.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the bound form writes its numbers as they lie in memory");

namespace {

std::FILE* Out() {
  static std::FILE* out = [] {
    const char* path = std::getenv("QM_STATEMENT_LOG");
    return path ? std::fopen(path, "w") : stderr;
  }();
  return out;
}

enum class Form { Log, Sql, Bound };

Form TheForm() {
  static const Form form = [] {
    const char* name = std::getenv("QM_STATEMENT_LOG_FORM");
    if (name && std::strcmp(name, "sql") == 0) return Form::Sql;
    if (name && std::strcmp(name, "bound") == 0) return Form::Bound;
    return Form::Log;
  }();
  return form;
}

// Whether `sql` begins, ends or rolls back a whole transaction.
bool IsTransactionControl(const char* sql) {
  while (*sql == ' ' || *sql == '\n' || *sql == '\t') ++sql;
  for (const char* word : {"BEGIN", "COMMIT", "END"})
    if (strncasecmp(sql, word, std::strlen(word)) == 0) return true;
  // "ROLLBACK TO" undoes a savepoint: that one is kept.
  return strncasecmp(sql, "ROLLBACK", 8) == 0 && strncasecmp(sql + 8, " TO", 3) != 0;
}

// ---- The values bound to each statement, for the bound form.

constexpr unsigned char kUnrecorded = 0;

struct Bound {
  unsigned char type = SQLITE_NULL;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

std::mutex bindingsLock;
std::unordered_map<sqlite3_stmt*, std::vector<Bound>> bindings;

void Keep(sqlite3_stmt* statement, int index, Bound value) {
  if (index < 1) return;
  const std::lock_guard<std::mutex> hold(bindingsLock);
  std::vector<Bound>& values = bindings[statement];
  if (values.size() < static_cast<std::size_t>(index)) values.resize(index);
  values[index - 1] = std::move(value);
}

Bound Integer(std::int64_t v) {
  Bound b;
  b.type = SQLITE_INTEGER;
  b.integer = v;
  return b;
}

Bound Real(double v) {
  Bound b;
  b.type = SQLITE_FLOAT;
  b.real = v;
  return b;
}

Bound Bytes(unsigned char type, const void* data, std::size_t n) {
  Bound b;
  b.type = type;
  if (data != nullptr) b.bytes.assign(static_cast<const char*>(data), n);
  return b;
}

Bound Zeros(std::size_t n) {
  Bound b;
  b.type = SQLITE_BLOB;
  b.bytes.assign(n, '\0');
  return b;
}

// The next definition of `name` after this module's: SQLite's own.
template <typename Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Runs SQLite's own `name` with `args`, and keeps `value` as the binding of
// parameter `index` when it succeeds.  The value is made before the call:
// SQLite may free the caller's bytes at once.
#define QM_BIND(name, value, ...)                                  \
  static auto* const real = Next<decltype(::name)>(#name);         \
  Bound kept = value;                                              \
  const int rc = real(__VA_ARGS__);                                \
  if (rc == SQLITE_OK) Keep(statement, index, std::move(kept));    \
  return rc

void Put(std::uint64_t n) { std::fwrite(&n, sizeof n, 1, Out()); }

void PutBytes(const std::string& bytes) {
  Put(bytes.size());
  std::fwrite(bytes.data(), 1, bytes.size(), Out());
}

void PutBound(sqlite3_stmt* statement) {
  const char* text = sqlite3_sql(statement);
  PutBytes(text ? text : "");
  const int count = sqlite3_bind_parameter_count(statement);
  Put(static_cast<std::uint64_t>(count));
  const std::lock_guard<std::mutex> hold(bindingsLock);
  const auto found = bindings.find(statement);
  static const Bound null;
  for (int i = 0; i < count; ++i) {
    const Bound& v = found != bindings.end() && static_cast<std::size_t>(i) < found->second.size() ? found->second[i]
                                                                                                  : null;
    std::fputc(v.type, Out());
    switch (v.type) {
      case SQLITE_INTEGER: Put(static_cast<std::uint64_t>(v.integer)); break;
      case SQLITE_FLOAT: Put(std::bit_cast<std::uint64_t>(v.real)); break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: PutBytes(v.bytes); break;
      default: break;
    }
  }
}

int TraceStatement(unsigned type, void*, void* p, void* text) {
  if (type != SQLITE_TRACE_STMT || Out() == nullptr) return 0;
  auto* statement = static_cast<sqlite3_stmt*>(p);
  const char* sql = static_cast<const char*>(text);
  if (sql[0] == '-' && sql[1] == '-') return 0;  // a trigger's statement
  if (TheForm() != Form::Log && IsTransactionControl(sql)) return 0;
  if (TheForm() == Form::Bound) {
    PutBound(statement);
    return 0;
  }
  char* expanded = sqlite3_expanded_sql(statement);
  std::fprintf(Out(), TheForm() == Form::Sql ? "%s;\n" : "LOG:  statement: %s\n", expanded ? expanded : sql);
  sqlite3_free(expanded);
  return 0;
}

}  // namespace

#define QM_EXPORT extern "C" __attribute__((visibility("default")))

QM_EXPORT int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
  static auto* const open = Next<decltype(::sqlite3_open_v2)>("sqlite3_open_v2");
  const int rc = open(file, db, flags, vfs);
  if (rc != SQLITE_OK) return rc;
  const char* wanted = std::getenv("QM_STATEMENT_LOG_DB");
  const char* name = sqlite3_db_filename(*db, "main");
  if (!wanted || (name && std::strcmp(name, wanted) == 0))
    sqlite3_trace_v2(*db, SQLITE_TRACE_STMT, TraceStatement, nullptr);
  return rc;
}

QM_EXPORT int sqlite3_bind_int(sqlite3_stmt* statement, int index, int v) {
  QM_BIND(sqlite3_bind_int, Integer(v), statement, index, v);
}

QM_EXPORT int sqlite3_bind_int64(sqlite3_stmt* statement, int index, sqlite3_int64 v) {
  QM_BIND(sqlite3_bind_int64, Integer(v), statement, index, v);
}

QM_EXPORT int sqlite3_bind_double(sqlite3_stmt* statement, int index, double v) {
  QM_BIND(sqlite3_bind_double, Real(v), statement, index, v);
}

QM_EXPORT int sqlite3_bind_null(sqlite3_stmt* statement, int index) {
  QM_BIND(sqlite3_bind_null, Bound(), statement, index);
}

// A negative length reads to the first zero byte, as SQLite does; a null
// pointer binds NULL.
QM_EXPORT int sqlite3_bind_text(sqlite3_stmt* statement, int index, const char* v, int n, void (*dispose)(void*)) {
  QM_BIND(sqlite3_bind_text,
          v == nullptr ? Bound() : Bytes(SQLITE_TEXT, v, n < 0 ? std::strlen(v) : static_cast<std::size_t>(n)),
          statement, index, v, n, dispose);
}

QM_EXPORT int sqlite3_bind_text64(sqlite3_stmt* statement, int index, const char* v, sqlite3_uint64 n,
                                  void (*dispose)(void*), unsigned char encoding) {
  QM_BIND(sqlite3_bind_text64,
          v == nullptr              ? Bound()
          : encoding == SQLITE_UTF8 ? Bytes(SQLITE_TEXT, v, n)
                                    : Bytes(kUnrecorded, nullptr, 0),
          statement, index, v, n, dispose, encoding);
}

QM_EXPORT int sqlite3_bind_blob(sqlite3_stmt* statement, int index, const void* v, int n, void (*dispose)(void*)) {
  QM_BIND(sqlite3_bind_blob, v == nullptr ? Bound() : Bytes(SQLITE_BLOB, v, static_cast<std::size_t>(n)), statement,
          index, v, n, dispose);
}

QM_EXPORT int sqlite3_bind_blob64(sqlite3_stmt* statement, int index, const void* v, sqlite3_uint64 n,
                                  void (*dispose)(void*)) {
  QM_BIND(sqlite3_bind_blob64, v == nullptr ? Bound() : Bytes(SQLITE_BLOB, v, n), statement, index, v, n, dispose);
}

QM_EXPORT int sqlite3_bind_zeroblob(sqlite3_stmt* statement, int index, int n) {
  QM_BIND(sqlite3_bind_zeroblob, Zeros(n < 0 ? 0 : static_cast<std::size_t>(n)), statement, index, n);
}

QM_EXPORT int sqlite3_bind_value(sqlite3_stmt* statement, int index, const sqlite3_value* v) {
  auto* from = const_cast<sqlite3_value*>(v);
  Bound value;
  switch (sqlite3_value_type(from)) {
    case SQLITE_INTEGER: value = Integer(sqlite3_value_int64(from)); break;
    case SQLITE_FLOAT: value = Real(sqlite3_value_double(from)); break;
    case SQLITE_TEXT: {
      const unsigned char* text = sqlite3_value_text(from);
      value = Bytes(SQLITE_TEXT, text, sqlite3_value_bytes(from));
      break;
    }
    case SQLITE_BLOB: {
      const void* blob = sqlite3_value_blob(from);
      value = Bytes(SQLITE_BLOB, blob, sqlite3_value_bytes(from));
      break;
    }
    default: break;
  }
  QM_BIND(sqlite3_bind_value, std::move(value), statement, index, v);
}

QM_EXPORT int sqlite3_clear_bindings(sqlite3_stmt* statement) {
  static auto* const real = Next<decltype(::sqlite3_clear_bindings)>("sqlite3_clear_bindings");
  const int rc = real(statement);
  const std::lock_guard<std::mutex> hold(bindingsLock);
  bindings.erase(statement);
  return rc;
}

QM_EXPORT int sqlite3_finalize(sqlite3_stmt* statement) {
  static auto* const real = Next<decltype(::sqlite3_finalize)>("sqlite3_finalize");
  {
    const std::lock_guard<std::mutex> hold(bindingsLock);
    bindings.erase(statement);
  }
  return real(statement);
}
