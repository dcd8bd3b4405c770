// QXRPCNVX: one pass over the notice record file, each record converted on its
// own; the only state between records is one counter per code.
#include "offload/QXRPCNVX.h"

#include <array>
#include <string>
#include <string_view>

#include "batchrt/Console.h"
#include "batchrt/Layout.h"
#include "batchrt/Numeric.h"
#include "batchrt/RecordFile.h"
#include "offload/ConvertedLayouts.h"
#include "offload/NoticeRecordFile.h"

namespace converter {
namespace {

constexpr std::string_view kStarLine = "   **************************";
constexpr std::size_t kCounterDigits = 6;

class ConvertRun {
 public:
  ConvertRun()
      : input_(noticefile::ReaderFile(kInputName)),
        // Whole at the close or absent: a run ended by a bad input record (or
        // killed) leaves no converted file cut after some record.
        output_({kOutputName, batchrt::Organisation::kLineSequential, kConvertedLength, 0, true}) {}

  void OpenConvertFiles() {
    input_.OpenInput();
    output_.OpenOutput();
    batchrt::Display({"*** START OF PROGRAM QXRPCNVX ***"});
  }

  void ConvertRecords() {
    const std::span<const ConvertedLayout> layouts = ConvertedLayouts();
    while (input_.Read().Done()) {
      const std::string_view code = batchrt::FieldText(input_.Area(), noticefile::kCode);
      const ConvertedLayout* layout = FindLayout(code);
      if (layout == nullptr) {
        batchrt::Display({"*** RECORD ID UNKNOWN *** ", code});
        continue;
      }
      Convert(*layout, input_.Area(), output_.Area());
      output_.SetLength(kConvertedLength);
      output_.Write();
      ++counters_[static_cast<std::size_t>(layout - layouts.data())];
    }
  }

  void CloseConvertFiles() {
    WriteConvertTotals();
    input_.Close();
    output_.Close();
  }

 private:
  void WriteConvertTotals() {
    batchrt::Display({kStarLine});
    batchrt::Display({"   END OF PROGRAM QXRPCNVX"});
    const std::span<const ConvertedLayout> layouts = ConvertedLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      std::array<char, kCounterDigits> digits;
      batchrt::PutDigits(digits, counters_[i]);
      batchrt::Display({layouts[i].counter_label, std::string_view(digits.data(), digits.size())});
    }
    batchrt::Display({kStarLine});
  }

  batchrt::RecordFile input_;
  batchrt::RecordFile output_;
  std::array<std::uint64_t, std::size(noticefile::kRecordCodes)> counters_{};
};

}  // namespace

std::int32_t QXRPCNVX(batchrt::Parameters) {
  ConvertRun run;
  run.OpenConvertFiles();
  run.ConvertRecords();
  run.CloseConvertFiles();
  return 0;
}

}  // namespace converter
