// The scan codes by name are those the key table gives the same keys.

#include "console/scan_codes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/key_table.h"

namespace kova {
namespace {

// Takes each key and modifier pair through pcKeyEvent and the named constant through scanKey, then
// compares the two resulting codes, so a constant that drifts from the key table fails here.
TEST(ScanCodes, AreTheKeyTablesCodes) {
  const struct {
    PcKey key;
    std::uint8_t modifiers;
    // Not unique to a row: Shift with Up expects the same kUp as Up alone, while Ctrl with Left
    // expects kCtrlLeft instead of kLeft.
    int scanCode;
  } cases[] = {
      {PcKey::kF1, kNoModifier, scan_code::kF1},
      {PcKey::kF10, kNoModifier, scan_code::kF10},
      {PcKey::kF1, kShift, scan_code::kShiftF1},
      {PcKey::kF10, kAlt, scan_code::kAltF10},
      {PcKey::kHome, kNoModifier, scan_code::kHome},
      {PcKey::kUp, kNoModifier, scan_code::kUp},
      {PcKey::kPgUp, kNoModifier, scan_code::kPgUp},
      {PcKey::kLeft, kNoModifier, scan_code::kLeft},
      {PcKey::kRight, kNoModifier, scan_code::kRight},
      {PcKey::kEnd, kNoModifier, scan_code::kEnd},
      {PcKey::kDown, kNoModifier, scan_code::kDown},
      {PcKey::kPgDn, kNoModifier, scan_code::kPgDn},
      {PcKey::kIns, kNoModifier, scan_code::kIns},
      {PcKey::kDel, kNoModifier, scan_code::kDel},
      {PcKey::kUp, kShift, scan_code::kUp},
      {PcKey::kLeft, kCtrl, scan_code::kCtrlLeft},
      {PcKey::kRight, kCtrl, scan_code::kCtrlRight},
      {PcKey::kEnd, kCtrl, scan_code::kCtrlEnd},
  };
  for (const auto& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row, with
    // its scan code printed.
    EXPECT_EQ(pcKeyEvent(c.key, c.modifiers).code, scanKey(c.scanCode).code) << c.scanCode;
  }
}

}  // namespace
}  // namespace kova
