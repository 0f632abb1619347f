#pragma once

// The example setup file and the values that follow from it: COM1, a
// reference frequency of 8388608 Hz and 2ABB4D86, the word that gives it.

#include <cstdint>
#include <string_view>

namespace kova::test {

inline constexpr std::string_view kExampleSetupFile = "1\r\n8388608.0\r\n2ABB4D86\r\n";
inline constexpr std::int32_t kExampleRefHz = 8388608;
inline constexpr std::int32_t kExampleRefWord = 0x2ABB4D86;  // 716918150
// wordsPerHz(kExampleRefWord, kExampleRefHz); tuning_ratio_test checks it.
inline constexpr double kExampleWordsPerHz = 85.46330332756042;

}  // namespace kova::test
