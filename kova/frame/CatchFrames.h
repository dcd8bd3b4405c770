// The catch frames of the exports: how a failure of an export that takes an
// exchange block reaches its caller.
//
// A frame runs the export's whole body; on a failure it writes an error text
// into the caller's block (CExchangeCracker::PutErrMsg, which also sets the
// row count to the text's length) and the return code (PutKovaError), and
// returns the code.  Every text a frame writes ends with one zero byte,
// which the row count includes.  Both writes go to the address the caller
// passed, attached or not; for a null block they only log their warnings.
//
//   query frame (kvQuery and its kind)
//     CKovaException   its message, only when its message or location is
//                      not empty (else no text at all)          its code
//     CLogException    what, " - ", detail                      -7
//     std::exception   what                                     KV_E_UNEXPECTED
//     anything else    "KOVA has performed an illegal operation. ..."
//                                                                KV_E_UNEXPECTED
//   request frame (the request setters and their kind)
//     CLogException    what, " - ", detail                      -7
//     CKovaException   its message, always                      its code
//     std::exception   what                                     KV_E_UNEXPECTED
//     anything else    string 1 ("An unexpected error happened in ")
//                                                                KV_E_UNEXPECTED
//   accessor frame (the small accessors): every failure logs string 1 and the
//     export's literal (" in [kvSetRowCount]"), then writes string 1 as the
//     text and returns KV_E_UNEXPECTED.
#pragma once

#include <cstdint>
#include <string_view>

enum class CatchFrame { Query, Request };

// The report of the failure in flight; call only from inside a catch block.
std::int32_t ReportFailure(CatchFrame frame, void* block) noexcept;
std::int32_t ReportAccessorFailure(void* block, const char* literal) noexcept;

// Writes an error text (a zero byte is added) and a code into a block, as
// the frames do; for the exports that answer a failure of their own.
void WriteFailure(void* block, std::string_view text, std::int32_t code) noexcept;

template <typename Body>
std::int32_t RunInFrame(CatchFrame frame, void* block, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return ReportFailure(frame, block);
  }
}

template <typename Body>
std::int32_t RunInAccessorFrame(void* block, const char* literal, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return ReportAccessorFailure(block, literal);
  }
}
