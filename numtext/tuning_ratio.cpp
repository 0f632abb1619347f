/*
 * Computes a ratio and its reciprocal in Ext64, rounding to double only on return.
 */
#include "numtext/tuning_ratio.h"

#include "numtext/ext64.h"

namespace kova {

double wordsPerHz(std::int32_t refWord, std::int32_t refHz) {
  return (Ext64::fromInt64(refWord) / Ext64::fromInt64(refHz)).toDouble();
}

double stepHz(double wordsPerHz) {
  // A wordsPerHz() result is already rounded, so this can differ slightly from refHz / refWord.
  return (Ext64::fromDouble(1.0) / Ext64::fromDouble(wordsPerHz)).toDouble();
}

}  // namespace kova
