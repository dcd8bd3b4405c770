/* kova: row-level, table-by-table access to one notice database.
 *
 * A caller prepares an exchange block (the request-building exports below,
 * or field by field), calls kvQuery with its address, and reads the answer
 * from the same block: the return code, the row count, and the rows or the
 * error text.  This header is the whole interface of libkova.so.
 *
 * The exchange block is KV_BLOCK_SIZE bytes: a KV_HEADER_SIZE-byte header
 * followed by a KV_DATA_PART_SIZE-byte data part.  A caller may lend a larger
 * area; the library touches only the first KV_BLOCK_SIZE bytes, and only
 * while an export runs.  A null block or text argument is refused with its
 * code; any other pointer is assumed to be as long as the export says.
 *
 * Every export returns a 32-bit code: 0 for success, a negative code of the
 * table below, or for an error of the data-access component its offset in
 * that component's error range (0 to 65,023), or another error value as is.
 * An export that takes a block also writes the code into the block, and on
 * failure the error text into the data part (kvGetErrorInfo reads it back).
 */
#ifndef KOVA_H
#define KOVA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(KOVA_BUILD)
#define KOVA_API __attribute__((visibility("default")))
#else
#define KOVA_API
#endif

#define KV_BLOCK_SIZE 40117
#define KV_HEADER_SIZE 57
#define KV_DATA_PART_SIZE 40060
/* The size of the message buffers of kvGetErrorInfo and kvSetDebugOn. */
#define KV_MESSAGE_SIZE 300

enum kv_return_code {
  KV_OK = 0,
  KV_E_NO_MEMORY = -1,          /* no table class, cloner or working buffer */
  KV_E_BAD_POINTER = -2,        /* bad pointer or bad block */
  KV_E_INVALID = -3,            /* invalid value, row number or option */
  KV_E_LOG_NAME_TOO_LONG = -4,  /* log file name longer than 260 characters */
  KV_E_LOG_ON = -5,             /* log failure while kvSetDebugOn switches it on */
  KV_E_LOG_OFF = -6,            /* log failure while kvSetDebugOff switches it off */
  KV_E_LOG = -7,                /* log failure during any other export */
  KV_E_TOO_SMALL = -8,          /* data part or output buffer too small */
  KV_E_NO_CONNECTION = -9,      /* connect id not registered */
  KV_E_CLONER_TABLE = -10,      /* a cloner cannot make its table class; kvDelRows on
                                   a table other than provn and tr_aff_ntw */
  KV_E_NOT_IMPLEMENTED = -11,   /* operation not implemented or forbidden for the table */
  KV_E_INTEGRITY = -12,         /* parent row missing, key changed, deletion forbidden */
  KV_E_VIA_OPTION = -14,        /* via option not valid for the table */
  KV_E_ROW_NOT_FOUND = -15,     /* the row to update or delete is not there */
  KV_E_NO_SUCH_FIELD = -16,     /* column name that the table does not have */
  KV_E_UNEXPECTED = -2147483647 - 1 /* unexpected failure */
};

/* The one entry for requests: the operation code of the block says what to
 * do (O, U open; T close; R retrieve; S store; M update; E erase; C clone;
 * N renumber).  Returns the return code that it also writes into the block. */
KOVA_API int32_t kvQuery(void* block);

/* A transaction of the caller's own on the connection that the block names:
 * while it is open, every store, update and erase on that database joins
 * it, and no request commits or rolls back on its own. */
KOVA_API int32_t kvBeginTrans(void* block);
KOVA_API int32_t kvCommitTrans(void* block);
KOVA_API int32_t kvRollback(void* block);

/* Column values of the row-access exports: a 16-byte tagged value.
 *   vt            the kind (KV_VT_...), then the value in v:
 *   KV_VT_EMPTY   no value              KV_VT_NULL  a database NULL
 *   KV_VT_I2      v.iVal                KV_VT_I4    v.lVal
 *   KV_VT_R4      v.fltVal              KV_VT_R8    v.dblVal
 *   KV_VT_DATE    v.date, days from 30 December 1899 (the fraction is the
 *                 time of day)
 *   KV_VT_TEXT    v.text, a zero-terminated single-byte text (Latin-1).
 * A text that the caller passes in stays the caller's.  A text that
 * kvGetRowField hands out is allocated with malloc and belongs to the
 * caller, who frees it with free(). */
enum kv_value_type {
  KV_VT_EMPTY = 0,
  KV_VT_NULL = 1,
  KV_VT_I2 = 2,
  KV_VT_I4 = 3,
  KV_VT_R4 = 4,
  KV_VT_R8 = 5,
  KV_VT_DATE = 7,
  KV_VT_TEXT = 8
};
typedef struct kvVariant {
  uint16_t vt;
  uint16_t reserved[3];
  union {
    int32_t lVal;
    int16_t iVal;
    float fltVal;
    double dblVal;
    double date;
    char* text;
  } v;
} kvVariant;

/* Row-access exports: one column, one row's text line, one row's bytes, a
 * table's row size, NULL markers over a range of rows.  Rows count from 1
 * and must lie whole inside the data part.  kvGetRow's buffer must hold the
 * table's row size (kvGetRowSize). */
KOVA_API int32_t kvSetRowField(const char* szTblName, int32_t iRowNumber, const char* szFieldName,
                               kvVariant* vValue, void* block);
KOVA_API int32_t kvGetRowField(const char* szTblName, int32_t iRowNumber, const char* szFieldName,
                               kvVariant* vValue, void* block);
KOVA_API int32_t kvGetRowString(const char* szTblName, int32_t iRowNumber, char* szOutRowBuffer,
                                int32_t iBufferSize, int32_t* iOutSize, void* block);
KOVA_API int32_t kvGetRow(const char* szTblName, int32_t iRowNum, void* pOutBuffer, void* block);
KOVA_API int32_t kvGetRowSize(const char* szTblName);
KOVA_API int32_t kvSetNullRow(const char* szTblName, int32_t iFromIndex, int32_t iRowCount,
                              int32_t* iNullRows, void* block);

/* Request setters: each writes the header of one kind of request. */
KOVA_API int32_t kvSetOpenParam(int32_t bUseDSN, const char* szDbName, int32_t bReadOnly, void* block);
KOVA_API int32_t kvSetCloseParam(int32_t aConnId, void* block);
KOVA_API int32_t kvSetRetrieveParam(const char* szTblName, const char* szViaOpt, const char* szKeyOpt,
                                    const char* szMergeOpt, int32_t iConnectId, void* block);
KOVA_API int32_t kvSetStoreParam(const char* szTblName, int32_t bCheckParent, int32_t iConnectId, void* block);
KOVA_API int32_t kvSetUpdateParam(const char* szTblName, int32_t iConnectId, void* block);
KOVA_API int32_t kvSetEraseParam(const char* szTblName, int32_t iConnectId, void* block);
KOVA_API int32_t kvSetCloneParam(const char* szTblName, int32_t iConnectId, void* block);
KOVA_API int32_t kvSetRenumSeqNoParam(const char* szTblName, int32_t iConnectId, void* block);

/* Header accessors.  Every failure returns KV_E_UNEXPECTED. */
KOVA_API int32_t kvSetNoticeID(int32_t iNtcId, void* block);
KOVA_API int32_t kvSetTableName(const char* szTblName, void* block);
KOVA_API int32_t kvSetConnectId(int32_t iConnectId, void* block);
KOVA_API int32_t kvGetConnectId(void* block);
KOVA_API int32_t kvSetRowCount(int32_t iCount, void* block);
KOVA_API int32_t kvGetRowCount(void* block);

/* Copies notice iNoticeId with every row below it from the SQLite notice
 * database file szSourcePath into the one at szTargetPath (both at most 260
 * characters), in one transaction: nothing is copied when it fails, and a
 * notice that the target already holds is refused.  With bGenerateGrpId
 * not 0 the groups get new grp_id numbers of the target (and the rows below
 * them follow); with 0 they keep their numbers.  The code is returned and
 * also written to *pRetCode unless pRetCode is null; a failure's text goes
 * to szMsg (KV_MESSAGE_SIZE bytes: 299 characters padded with blanks and a
 * zero byte). */
KOVA_API int32_t kvExport(const char* szSourcePath, const char* szTargetPath, int32_t iNoticeId,
                          int32_t bGenerateGrpId, int32_t* pRetCode, char* szMsg);

/* Deletes the rows of the block's notice from the block's table, provn or
 * tr_aff_ntw (KV_E_CLONER_TABLE for any other), on the block's connection;
 * inside the caller's transaction on it the deletion joins that. */
KOVA_API int32_t kvDelRows(void* block);

/* The error text of the block into szMsg (KV_MESSAGE_SIZE bytes), its return
 * code into *iCode; returns the text's length as the block counts it (with
 * its terminating zero byte), or -1. */
KOVA_API int32_t kvGetErrorInfo(char* szMsg, int32_t* iCode, void* block);

/* The library's log.  iType 1: message boxes (written to standard error);
 * iType 2: a stream to the file szName, or standard output when szName is
 * null or empty ("STDOUT" and "STDERR" name the standard streams).  A
 * failure's text goes to szErrMsg (KV_MESSAGE_SIZE bytes) when it is not
 * null. */
KOVA_API int32_t kvSetDebugOn(int32_t iType, const char* szName, char* szErrMsg);
KOVA_API int32_t kvSetDebugOff(void);

#ifdef __cplusplus
}
#endif

#endif /* KOVA_H */
