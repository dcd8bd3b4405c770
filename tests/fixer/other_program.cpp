// Another program on a notice file, for the tests of the repair tool beside
// other programs: a process of its own (so that its locks are another
// process's, as the tool meets them), driven line by line by the test.
//
//   other_program FILE
//
// Each line of standard input is run on FILE and answered with one line:
//   SQL text        run as it stands: "ok" or "error <code> <message>"
//   write-loop      short write transactions (BEGIN IMMEDIATE, one row into
//                   other_writes, a short pause, COMMIT) with a pause as
//                   short between them, until the next line comes; then
//                   "wrote <n> failed <m>"
// Its busy wait is a real program's, 30 seconds.  It ends at end of input.
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {

std::string Run(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  std::string answer = rc == SQLITE_OK ? "ok" : "error " + std::to_string(rc) + " " + (message ? message : "");
  sqlite3_free(message);
  return answer;
}

bool LineWaiting() {
  pollfd in{0, POLLIN, 0};
  return poll(&in, 1, 0) > 0;
}

std::string WriteLoop(sqlite3* db) {
  long wrote = 0, failed = 0;
  while (!LineWaiting()) {
    // The write lock is held about as long as it is left free.
    const bool ok = Run(db, "BEGIN IMMEDIATE") == "ok" &&
                    Run(db, "INSERT INTO other_writes (n) VALUES (" + std::to_string(wrote) + ")") == "ok" &&
                    usleep(3000) == 0 && Run(db, "COMMIT") == "ok";
    if (ok) {
      ++wrote;
    } else {
      ++failed;
      Run(db, "ROLLBACK");
    }
    usleep(3000);
  }
  std::string stop;
  std::getline(std::cin, stop);
  return "wrote " + std::to_string(wrote) + " failed " + std::to_string(failed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 3;
  sqlite3_busy_timeout(db, 30000);
  std::string line;
  while (std::getline(std::cin, line)) std::cout << (line == "write-loop" ? WriteLoop(db) : Run(db, line)) << std::endl;
  sqlite3_close(db);
  return 0;
}
