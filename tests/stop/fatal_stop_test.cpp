// The stop and the code address it carries: one address for each call site,
// whatever the run or the build directory.

#include "stop/fatal_stop.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/stop_capture.h"

namespace kova {
namespace {

using test::isBreakStop;
using test::stopRaisedBy;

// Two call sites of fatalStop, on lines of their own.
void stopAtFirstSite() {
  fatalStop(ErrorCode::kOverflow);
}
void stopAtSecondSite() {
  fatalStop(ErrorCode::kOverflow);
}

std::string addressOf(void (*raise)()) {
  const std::optional<FatalStop> stop = stopRaisedBy(raise);
  EXPECT_TRUE(stop.has_value());
  return stop ? stop->site().text() : "";
}

TEST(FatalStop, CarriesItsCodeAndTheBreakStopNone) {
  EXPECT_EQ(stopRaisedBy([] { fatalStop(ErrorCode::kFileNotFound); }), ErrorCode::kFileNotFound);
  EXPECT_TRUE(isBreakStop(stopRaisedBy([] { breakStop(); })));
}

TEST(FatalStop, OneCallSiteAlwaysGivesTheSameAddress) {
  const std::string address = addressOf(stopAtFirstSite);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(addressOf(stopAtFirstSite), address);
}

TEST(FatalStop, TwoCallSitesGiveDifferentAddresses) {
  EXPECT_NE(addressOf(stopAtFirstSite), addressOf(stopAtSecondSite));
  // The same line in two files, and two lines in one file.
  EXPECT_NE(CodeSite::at("scan.cpp", 40).text(), CodeSite::at("round.cpp", 40).text());
  EXPECT_NE(CodeSite::at("scan.cpp", 40).text(), CodeSite::at("scan.cpp", 41).text());
}

// Where the source was built from plays no part, so a report reads the same
// from every build of the program.
TEST(FatalStop, TheAddressDependsOnTheSourceFileAndLineOnly) {
  const std::string address = CodeSite::at("serial/transmit.cpp", 33).text();
  EXPECT_EQ(CodeSite::at("/home/someone/kova4/serial/transmit.cpp", 33).text(), address);
  EXPECT_EQ(CodeSite::at("transmit.cpp", 33).text(), address);
}

TEST(FatalStop, AddressIsFourHexDigitsAColonAndFourHexDigits) {
  EXPECT_EQ((CodeSite{0x1A2B, 0x00FF}.text()), "1A2B:00FF");
  EXPECT_EQ((CodeSite{0, 0}.text()), "0000:0000");
  EXPECT_EQ((CodeSite{0xFFFF, 0xABCD}.text()), "FFFF:ABCD");
  const std::regex form("[0-9A-F]{4}:[0-9A-F]{4}");
  EXPECT_TRUE(std::regex_match(addressOf(stopAtFirstSite), form));
  EXPECT_TRUE(std::regex_match(CodeSite::at("controller.cpp", 70000).text(), form));
}

}  // namespace
}  // namespace kova
