/* A caller of libkova.so that knows only kova.h: it opens a notice database,
 * stores a notice with two history rows, reads the history back and prints
 * it.  Usage: notice_demo DATABASE-FILE (a database that kova-mkdb made). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kova.h"

static unsigned char block[KV_BLOCK_SIZE];

static int fail(const char* what) {
  char msg[KV_MESSAGE_SIZE];
  int32_t code = 0;
  kvGetErrorInfo(msg, &code, block);
  fprintf(stderr, "notice_demo: %s failed with %d: %s\n", what, (int)code, msg);
  return 1;
}

static void set_int(const char* table, int row, const char* column, int32_t value) {
  kvVariant v;
  memset(&v, 0, sizeof v);
  v.vt = KV_VT_I4;
  v.v.lVal = value;
  kvSetRowField(table, row, column, &v, block);
}

static void set_text(const char* table, int row, const char* column, const char* value) {
  kvVariant v;
  memset(&v, 0, sizeof v);
  v.vt = value ? KV_VT_TEXT : KV_VT_NULL;
  v.v.text = (char*)value;
  kvSetRowField(table, row, column, &v, block);
}

int main(int argc, char** argv) {
  int32_t id, ntc, nulls, rows, i;
  if (argc != 2) {
    fprintf(stderr, "usage: notice_demo DATABASE-FILE\n");
    return 2;
  }

  /* Open the database file for writing. */
  memset(block, ' ', sizeof block);
  kvSetOpenParam(0, argv[1], 0, block);
  if (kvQuery(block) != 0) return fail("open");
  id = kvGetConnectId(block);

  /* Store a notice; a NULL notice id asks for a new one, written back. */
  kvSetNullRow("notice", 1, 1, &nulls, block);
  set_text("notice", 1, "adm", "F");
  set_text("notice", 1, "ntc_type", "S");
  kvSetStoreParam("notice", 0, id, block);
  kvSetRowCount(1, block);
  if (kvQuery(block) != 0) return fail("store notice");
  {
    kvVariant v;
    memset(&v, 0, sizeof v);
    kvGetRowField("notice", 1, "ntc_id", &v, block);
    ntc = v.v.lVal;
  }
  printf("stored notice %d\n", (int)ntc);

  /* Two history rows under it, the parent checked; seq_no is numbered. */
  kvSetNullRow("history", 1, 2, &nulls, block);
  for (i = 1; i <= 2; ++i) {
    set_int("history", i, "ntc_id", ntc);
    set_text("history", i, "oper_id", "DEMO");
    set_text("history", i, "d_hist", "20261221");
    set_text("history", i, "hist_text", i == 1 ? "received" : "verified");
  }
  kvSetStoreParam("history", 1, id, block);
  kvSetRowCount(2, block);
  if (kvQuery(block) != 0) return fail("store history");

  /* Read the history of the notice back, one text line per row. */
  kvSetNullRow("history", 1, 1, &nulls, block);
  set_int("history", 1, "ntc_id", ntc);
  kvSetRetrieveParam("history", " ", " ", " ", id, block);
  if (kvQuery(block) != 0) return fail("retrieve history");
  rows = kvGetRowCount(block);
  for (i = 1; i <= rows; ++i) {
    char line[256];
    int32_t size = 0;
    if (kvGetRowString("history", i, line, sizeof line, &size, block) != 0) return fail("row line");
    printf("history %d: %s\n", (int)i, line);
  }

  kvSetCloseParam(id, block);
  if (kvQuery(block) != 0) return fail("close");
  return rows == 2 ? 0 : 1;
}
