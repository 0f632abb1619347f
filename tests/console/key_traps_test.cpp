#include "console/key_traps.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/key_decoder.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

// Traps for F1 and F2 bound and switched on, as the program flow does.
class KeyTrapsOn : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int key : {1, 2}) {
      traps.bindTrap(key);
      traps.enableTrap(key);
    }
  }
  KeyTraps traps;
};

TEST(KeyTraps, KeyOutsideOneToTenIsAnIllegalFunctionCall) {
  for (int key : {-1, 0, 11, 12}) {
    SCOPED_TRACE(key);
    KeyTraps traps;
    EXPECT_EQ(test::stopRaisedBy([&] { traps.bindTrap(key); }), ErrorCode::kIllegalFunctionCall);
    EXPECT_EQ(test::stopRaisedBy([&] { traps.enableTrap(key); }), ErrorCode::kIllegalFunctionCall);
  }
}

// A press before the first enable reaches the key queue and is not
// remembered: the enable that follows reports nothing.
TEST(KeyTraps, NothingIsInterceptedBeforeTheFirstEnable) {
  KeyTraps traps;
  traps.bindTrap(1);
  EXPECT_FALSE(traps.intercept(1));
  EXPECT_EQ(traps.pollTrap(), 0);
  traps.enableTrap(1);
  EXPECT_EQ(traps.pollTrap(), 0);
}

TEST(KeyTraps, F11AndF12HaveNoTraps) {
  KeyTraps traps;
  for (int key = 1; key <= 10; ++key) traps.enableTrap(key);
  EXPECT_FALSE(traps.intercept(11));
  EXPECT_FALSE(traps.intercept(12));
  EXPECT_FALSE(traps.intercept(0));
}

// The report holds the trap: the enable after it reports nothing more.
TEST_F(KeyTrapsOn, AnyNumberOfPressesBeforeThePollReportOnce) {
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(traps.intercept(1));
  EXPECT_EQ(traps.pollTrap(), 1);
  EXPECT_EQ(traps.pollTrap(), 0);
  traps.enableTrap(1);
  EXPECT_EQ(traps.pollTrap(), 0);
}

// While held, a press is taken from the key stream but not reported.
TEST_F(KeyTrapsOn, AReportedTrapIsHeld) {
  traps.intercept(1);
  ASSERT_EQ(traps.pollTrap(), 1);
  EXPECT_TRUE(traps.intercept(1));
  EXPECT_EQ(traps.pollTrap(), 0);
  traps.bindTrap(1);
  EXPECT_EQ(traps.pollTrap(), 0);
}

TEST_F(KeyTrapsOn, PressesAreReportedInTheOrderMade) {
  EXPECT_TRUE(traps.intercept(2));
  EXPECT_TRUE(traps.intercept(1));
  EXPECT_TRUE(traps.intercept(2));
  EXPECT_EQ(traps.pollTrap(), 2);
  EXPECT_EQ(traps.pollTrap(), 1);
  EXPECT_EQ(traps.pollTrap(), 0);
}

TEST_F(KeyTrapsOn, APressDuringTheHoldWaitsForTheNextEnable) {
  traps.intercept(1);
  ASSERT_EQ(traps.pollTrap(), 1);
  EXPECT_TRUE(traps.intercept(1));  // held: still taken from the key stream
  EXPECT_TRUE(traps.intercept(1));
  EXPECT_EQ(traps.pollTrap(), 0);
  traps.bindTrap(1);  // binding again does not end the hold
  EXPECT_EQ(traps.pollTrap(), 0);
  traps.enableTrap(1);
  EXPECT_EQ(traps.pollTrap(), 1);
  EXPECT_EQ(traps.pollTrap(), 0);
}

// The enable ends the hold: the next press is reported at once.
TEST_F(KeyTrapsOn, EnableWithoutAPressDuringTheHoldReportsNothing) {
  traps.intercept(1);
  ASSERT_EQ(traps.pollTrap(), 1);
  traps.enableTrap(1);
  EXPECT_EQ(traps.pollTrap(), 0);
  EXPECT_TRUE(traps.intercept(1));
  EXPECT_EQ(traps.pollTrap(), 1);
}

TEST_F(KeyTrapsOn, AQueuedTrapIsNotQueuedTwice) {
  traps.intercept(1);
  traps.enableTrap(1);
  traps.bindTrap(1);
  EXPECT_EQ(traps.pollTrap(), 1);
  EXPECT_EQ(traps.pollTrap(), 0);
}

TEST_F(KeyTrapsOn, ReportsLeaveNothingBehind) {
  for (int round = 0; round < 3; ++round) {
    traps.intercept(1);
    ASSERT_EQ(traps.pollTrap(), 1);
    traps.enableTrap(1);
  }
  EXPECT_EQ(traps.pollTrap(), 0);
  traps.intercept(1);
  EXPECT_EQ(traps.pollTrap(), 1);
}

TEST(KeyTraps, AnUnboundTrapRemembersThePressUntilBound) {
  KeyTraps traps;
  traps.enableTrap(3);
  EXPECT_TRUE(traps.intercept(3));
  EXPECT_EQ(traps.pollTrap(), 0);
  traps.enableTrap(3);
  EXPECT_EQ(traps.pollTrap(), 0);
  traps.bindTrap(3);
  EXPECT_EQ(traps.pollTrap(), 3);
  EXPECT_EQ(traps.pollTrap(), 0);
}

// Once enabled, a key's presses never reach the key queue again: not while
// its trap is held, and not while it has no binding.
TEST(KeyTraps, InterceptingOnceLastsForEver) {
  KeyTraps traps;
  traps.bindTrap(1);
  traps.enableTrap(1);
  EXPECT_TRUE(traps.intercept(1));
  ASSERT_EQ(traps.pollTrap(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(traps.intercept(1));
  traps.enableTrap(2);
  EXPECT_TRUE(traps.intercept(2));
  EXPECT_EQ(traps.pollTrap(), 0);
}

// F1 with any modifier, as the terminal sends it, is taken by trap 1.
TEST_F(KeyTrapsOn, F1WithModifiersIsTakenByItsTrap) {
  const char* const sequences[] = {"\x1bOP",    "\x1b[1;2P", "\x1b[1;5P", "\x1b[1;3P",
                                   "\x1b[1;8P", "\x1b[11^",  "\x1b\x1bOP"};
  for (const char* bytes : sequences) {
    KeyDecoder decoder;
    std::vector<KeyEvent> keys;
    decoder.feed(bytes, 0, keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(traps.intercept(keys[0].functionKey)) << bytes + 1;
    EXPECT_EQ(traps.pollTrap(), 1) << bytes + 1;
    traps.enableTrap(1);
  }
}

}  // namespace
}  // namespace kova
