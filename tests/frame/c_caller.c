/* A caller written in C that knows only kova.h: it builds a retrieval request
   with the request-building exports, reads the header back, provokes a
   refusal and reads its error text back.  Exits 0 when everything is as the
   interface promises. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kova.h"

static int failures = 0;

static void expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "c_caller: %s\n", what);
    ++failures;
  }
}

int main(void) {
  unsigned char* block = malloc(KV_BLOCK_SIZE);
  char msg[KV_MESSAGE_SIZE];
  int32_t code = 0;
  if (block == NULL) return 2;
  memset(block, ' ', KV_BLOCK_SIZE);

  expect(kvSetOpenParam(1, "NOTICES", 1, block) == KV_OK, "kvSetOpenParam");
  expect(kvSetRetrieveParam("history", " ", "S", " ", 1, block) == KV_OK, "kvSetRetrieveParam");
  expect(kvSetStoreParam("history", 1, 1, block) == KV_OK, "kvSetStoreParam");
  expect(kvSetUpdateParam("history", 1, block) == KV_OK, "kvSetUpdateParam");
  expect(kvSetEraseParam("history", 1, block) == KV_OK, "kvSetEraseParam");
  expect(kvSetCloneParam("grp", 1, block) == KV_OK, "kvSetCloneParam");
  expect(kvSetRenumSeqNoParam("emiss", 1, block) == KV_OK, "kvSetRenumSeqNoParam");
  expect(kvSetCloseParam(1, block) == KV_OK, "kvSetCloseParam");
  expect(kvSetRetrieveParam("history", " ", "S", " ", 1, block) == KV_OK, "kvSetRetrieveParam again");
  expect(kvSetNoticeID(12345, block) == KV_OK, "kvSetNoticeID");
  expect(kvSetTableName("notice", block) == KV_OK, "kvSetTableName");
  expect(kvSetConnectId(3, block) == KV_OK, "kvSetConnectId");
  expect(kvGetConnectId(block) == 3, "kvGetConnectId");
  expect(kvSetRowCount(1, block) == KV_OK, "kvSetRowCount");
  expect(kvGetRowCount(block) == 1, "kvGetRowCount");
  expect(memcmp(block, "000012345Rnotice    ", 20) == 0, "header bytes");

  /* A refusal, and its text read back. */
  expect(kvSetRetrieveParam("notice", "X", " ", " ", 3, block) == KV_E_INVALID, "refused via option");
  expect(kvGetErrorInfo(msg, &code, block) == 31, "error text length");
  expect(strcmp(msg, "QX-VIA-OPTION field is invalid") == 0, "error text");
  expect(code == KV_E_INVALID, "error code");

  expect(kvSetDebugOn(3, NULL, msg) == KV_E_INVALID, "kvSetDebugOn refuses type 3");
  expect(kvSetDebugOff() == KV_OK, "kvSetDebugOff");

  free(block);
  return failures == 0 ? 0 : 1;
}
