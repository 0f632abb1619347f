// Evaluates arbitrary entry lines with the example wordsPerHz and with
// fuzz-chosen ones. Only the evaluation's own stops may occur, and an
// accepted entry's command must be "F=" and the word's eight hex digits.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "unit/entry_eval.h"
#include "stop/fatal_stop.h"
#include "numtext/tuning_ratio.h"

namespace {

using kova::ErrorCode;

// The example setup file's reference word and frequency.
constexpr std::int32_t kExampleRefWord = 0x2ABB4D86;
constexpr std::int32_t kExampleRefHz = 8388608;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_evaluate_entry: %s\n", what);
  std::abort();
}

// The first input byte picks wordsPerHz: the example, a refWord / refHz
// quotient as the setup file makes it, or any finite double.
struct Input {
  double wordsPerHz = kova::wordsPerHz(kExampleRefWord, kExampleRefHz);
  std::string_view entryLine;
};

bool takeInput(const std::uint8_t* data, std::size_t size, Input& input) {
  if (size == 0) return false;
  const std::uint8_t mode = data[0] % 4;
  std::size_t used = 1;
  if (mode == 1 && size >= 9) {
    std::int32_t refWord = 0;
    std::int32_t refHz = 0;
    std::memcpy(&refWord, data + 1, 4);
    std::memcpy(&refHz, data + 5, 4);
    if (refHz == 0) return false;
    input.wordsPerHz = kova::wordsPerHz(refWord, refHz);
    used = 9;
  } else if (mode == 2 && size >= 9) {
    std::memcpy(&input.wordsPerHz, data + 1, 8);
    if (!std::isfinite(input.wordsPerHz)) return false;
    used = 9;
  }
  input.entryLine = std::string_view(reinterpret_cast<const char*>(data) + used, size - used);
  return true;
}

void checkResult(const Input& input, const kova::EntryResult& result) {
  const bool hexEntry = !input.entryLine.empty() && input.entryLine.front() == '#';
  if (result.badValue) {
    if (hexEntry) fail("hex entry rejected");
    if (!(result.valueHz > kova::kUpperLimitHz)) fail("rejected within the limit");
    if (result.hexText != "BAD VALUE!") fail("rejected without BAD VALUE!");
    return;
  }
  char expected[16];
  std::snprintf(expected, sizeof expected, "%08X", static_cast<std::uint32_t>(result.word));
  if (result.hexText != expected) fail("hexText is not the word's eight hex digits");
  if (result.frequencyCommand() != std::string("F=") + expected) fail("command text");
  if (hexEntry) {
    if (result.valueHz != static_cast<double>(result.word)) fail("hex word differs from its value");
    return;
  }
  if (result.valueHz > kova::kUpperLimitHz) fail("accepted above the limit");
  // The word is the product rounded to the nearest integer.
  const double product = input.wordsPerHz * result.valueHz;
  const double error = std::fabs(static_cast<double>(result.word) - product);
  if (!(error <= 0.5 + std::fabs(product) * 0x1p-50)) fail("word is not the rounded product");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input;
  if (!takeInput(data, size, input)) return 0;
  try {
    checkResult(input, kova::evaluateEntry(input.entryLine, input.wordsPerHz));
  } catch (const kova::FatalStop& stop) {
    if (stop.isBreak()) fail("break stop");
    if (stop.code() != ErrorCode::kOverflow && stop.code() != ErrorCode::kTypeMismatch) {
      fail("stop that evaluating an entry cannot raise");
    }
  }
  return 0;
}
