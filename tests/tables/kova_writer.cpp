// One of several writers that store into one notice database at once, as
// separate programs do: through libkova.so alone.
//
//   kova_writer DSN NOTICE ROUNDS
//   kova_writer DSN NOTICE ROUNDS read
//
// Each round stores three history rows of notice NOTICE, changes the text of
// the first of them, stores a new notice (its id numbered) and two groups of
// NOTICE (their grp_id numbered).  Every number handed back is printed, one
// per line ("H seq_no", "N ntc_id", "G grp_id"); the first failure is printed
// on standard error and ends the program with status 1.
//
// With "read" it is a reader beside them instead, as a batch offload reads:
// each round retrieves the notice, its history rows and its groups (the
// group ids, through the index view), request after request.  A writer's rows come whole (three history rows, two groups
// a store), never fewer than the reader saw before; the last counts are
// printed ("h rows" for history, "g rows" for groups).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Client.h"

using kovatest::Client;
using kovatest::Row;
using kovatest::Value;

namespace {

Client c;
int32_t id = 0;

[[noreturn]] void Fail(const std::string& what, int32_t rc) {
  std::fprintf(stderr, "%s failed: %d %s\n", what.c_str(), rc, c.Error().c_str());
  std::exit(1);
}

void Request(const std::string& what) {
  if (const int32_t rc = c.Query(); rc != 0) Fail(what, rc);
}

void Fill(const std::string& table, int row, const Row& values) {
  if (row == 1) c.Blank();
  int32_t set = 0;
  kvSetNullRow(table.c_str(), row, 1, &set, c.Block());
  if (const int32_t rc = c.Put(table, row, values); rc != 0) Fail("filling " + table, rc);
}

// The rows of `table` that belong to the notice (through its index view when
// `via` names one).
int Retrieved(const std::string& table, int notice, const char* via = " ") {
  Fill(table, 1, {{"ntc_id", Value::I(notice)}});
  c.Retrieve(id, table, via);
  Request(table + " retrieval");
  return c.RawRows();
}

int Read(int notice, int rounds) {
  int history = 0, groups = 0;
  for (int round = 0; round < rounds; ++round) {
    if (Retrieved("notice", notice) != 1) Fail("the notice retrieval found no notice, and it", -1);
    const int h = Retrieved("history", notice), g = Retrieved("grp", notice, "I");
    if (h % 3 != 0 || h < history || g % 2 != 0 || g < groups)
      Fail("reading whole stores (" + std::to_string(h) + " history rows, " + std::to_string(g) +
               " groups after " + std::to_string(history) + ", " + std::to_string(groups) + ")",
           -1);
    history = h, groups = g;
  }
  std::printf("h %d\ng %d\n", history, groups);
  c.Close(id);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool reader = argc == 5 && std::string(argv[4]) == "read";
  if (argc != 4 && !reader) {
    std::fprintf(stderr, "usage: kova_writer DSN NOTICE ROUNDS [read]\n");
    return 2;
  }
  const int notice = std::atoi(argv[2]);
  const int rounds = std::atoi(argv[3]);
  id = c.Open(argv[1], true);
  if (id <= 0) Fail("open", id);
  if (reader) return Read(notice, rounds);
  for (int round = 0; round < rounds; ++round) {
    for (int i = 1; i <= 3; ++i)
      Fill("history", i, {{"ntc_id", Value::I(notice)}, {"seq_no", Value::N()}, {"hist_text", Value::T("event")}});
    c.Store(id, "history", false, 3);
    Request("history store");
    const std::string first = c.Get("history", 1, "seq_no");
    for (int i = 1; i <= 3; ++i) std::printf("H %s\n", c.Get("history", i, "seq_no").c_str());

    Fill("history", 1,
         {{"ntc_id", Value::I(notice)}, {"seq_no", Value::I(std::stoll(first))}, {"hist_text", Value::T("changed")}});
    c.Update(id, "history");
    Request("history update");

    Fill("notice", 1, {{"ntc_id", Value::N()}, {"adm", Value::T("F")}});
    c.Store(id, "notice", false, 1);
    Request("notice store");
    std::printf("N %s\n", c.Get("notice", 1, "ntc_id").c_str());

    for (int i = 1; i <= 2; ++i)
      Fill("grp", i, {{"ntc_id", Value::I(notice)}, {"emi_rcp", Value::T("E")}, {"beam_name", Value::T("BEAM1")}});
    c.Store(id, "grp", false, 2);
    Request("group store");
    for (int i = 1; i <= 2; ++i) std::printf("G %s\n", c.Get("grp", i, "grp_id").c_str());
  }
  c.Close(id);
  return 0;
}
