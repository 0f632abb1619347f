// The simulated binary unit: its answers byte for byte, what it takes, what
// it passes over, and the list of frames at the end.

#include "unit/simulated_binary_unit.h"

#include <gtest/gtest.h>

#include <string>

namespace kova {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) text += static_cast<char>(value);
  return text;
}

const std::string kRead = bytes({0x2D, 0x04, 0x00, 0x29});

TEST(SimulatedBinaryUnitTest, AnswersReadsAndTakesSetsAndStores) {
  SimulatedBinaryUnit unit(-1234);
  EXPECT_EQ(unit.answer(kRead), bytes({0x2D, 0x09, 0x00, 0x24, 0xFF, 0xFF, 0xFB, 0x2E, 0xD5}));
  // 2E with 6, split over two reads, then a read: one answer.
  EXPECT_EQ(unit.answer(bytes({0x2E, 0x09, 0x00})), "");
  EXPECT_EQ(unit.answer(bytes({0x27, 0x00, 0x00, 0x00, 0x06, 0x06}) + kRead),
            bytes({0x2D, 0x09, 0x00, 0x24, 0x00, 0x00, 0x00, 0x06, 0x06}));
  EXPECT_EQ(unit.ram(), 6);
  EXPECT_EQ(unit.eeprom(), -1234);
  EXPECT_EQ(unit.answer(bytes({0x2C, 0x09, 0x00, 0x25, 0x00, 0x00, 0x00, 0x07, 0x07})), "");
  EXPECT_EQ(unit.ram(), 7);
  EXPECT_EQ(unit.eeprom(), 7);
}

TEST(SimulatedBinaryUnitTest, PassesOverNoiseAndIgnoresABadCheckByte) {
  SimulatedBinaryUnit unit(5);
  // Noise, then a 2E whose data check byte is wrong, then a read.
  EXPECT_EQ(unit.answer(bytes({0x00, 0xFF, 0x2E, 0x09, 0x00, 0x27, 0x00, 0x00, 0x00, 0x06, 0x00}) +
                        kRead),
            bytes({0x2D, 0x09, 0x00, 0x24, 0x00, 0x00, 0x00, 0x05, 0x05}));
  EXPECT_EQ(unit.ram(), 5);
  EXPECT_EQ(unit.report(),
            "The simulated binary unit received 3 frames:\n"
            "  00 FF                       passed over: no frame\n"
            "  2E 09 00 27 00 00 00 06 00  bad data check byte: ignored\n"
            "  2D 04 00 29                 read the offset: answered 5\n"
            "At the end it held 5 in RAM and 5 in EEPROM.\n");
}

TEST(SimulatedBinaryUnitTest, ListsEveryFrameWithItsMeaning) {
  SimulatedBinaryUnit unit(0);
  EXPECT_EQ(unit.report(),
            "The simulated binary unit received no frame.\n"
            "At the end it held 0 in RAM and 0 in EEPROM.\n");
  unit.answer(kRead + bytes({0x2E, 0x09, 0x00, 0x27, 0xFF, 0xFF, 0xFF, 0xF6, 0x09}) +
              bytes({0x2C, 0x09, 0x00, 0x25, 0xFF, 0xFF, 0xFF, 0xF6, 0x09}));
  EXPECT_EQ(unit.report(),
            "The simulated binary unit received 3 frames:\n"
            "  2D 04 00 29                 read the offset: answered 0\n"
            "  2E 09 00 27 FF FF FF F6 09  set -10 in RAM\n"
            "  2C 09 00 25 FF FF FF F6 09  store -10 in EEPROM and RAM\n"
            "At the end it held -10 in RAM and -10 in EEPROM.\n");
}

TEST(SimulatedBinaryUnitTest, KeepsBoundedMemoryUnderAFlood) {
  SimulatedBinaryUnit unit(0);
  const std::string set = bytes({0x2E, 0x09, 0x00, 0x27, 0x00, 0x00, 0x00, 0x01, 0x01});
  for (std::size_t i = 0; i < SimulatedBinaryUnit::kKeptFrames + 10; ++i) unit.answer(set);
  unit.answer(std::string(100000, '\x2E'));  // never a whole frame
  const std::string report = unit.report();
  // The first frames listed; the other sets and the runs of bytes passed over counted.
  EXPECT_NE(report.find(" more frames, not listed"), std::string::npos);
  EXPECT_LT(report.size(), 200u * SimulatedBinaryUnit::kKeptFrames);
}

}  // namespace
}  // namespace kova
