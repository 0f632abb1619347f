// Keys without end, as a paste or a pipe that never stops: the program's
// memory stays within a bound however long the flood lasts, every entry typed
// reaches the unit once and in order, the screen keeps up, and ESC in the
// stream still ends the program once the keys before it have been taken.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "e2e_fixture.h"
#include "process_stats.h"

namespace kova::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous: the key queue holds 4096 keys of a few bytes each; a program
// that keeps every key read grew by about 500 MB a second.
constexpr long kGrowthBoundKiB = 64 * 1024;

class KeyFlood : public EndToEndFixture {};

TEST_F(KeyFlood, MemoryStaysBoundedNothingIsLostAndEscStillEnds) {
  // Under AddressSanitizer freed blocks are held back (256 MB by default) to
  // catch late uses; that hold is the sanitizer's memory, not the program's.
  SessionOptions options;
  options.environment.push_back("ASAN_OPTIONS=quarantine_size_mb=4");
  PtySession& session = startMain(std::move(options));
  session.pump(100);
  const long before = residentKiB(session.pid());
  ASSERT_GT(before, 0);

  // Two kinds of entry, so that the screen tells which came last.
  std::string chunk;
  std::string chunkSent;
  for (int i = 0; i < 200; ++i) {
    chunk += "10000000\r1\r";
    chunkSent += "F=32F0AA49\rF=00000055\r";
  }
  std::size_t chunks = 0;
  long peak = before;
  std::size_t shownDuring = 0;
  const auto end = Clock::now() + 4s;
  while (Clock::now() < end) {
    session.type(chunk);
    ++chunks;
    unit_->received();  // the unit keeps reading its line
    peak = std::max(peak, residentKiB(session.pid()));
    if (chunks == 2) shownDuring = session.outputSize();
  }
  EXPECT_GT(chunks, 10u) << "the program took keys all along";
  EXPECT_GT(session.outputSize(), shownDuring) << "the screen kept up during the flood";

  // The last chunk with ESC behind it: every entry before ESC is sent.
  session.type(chunk + kEsc);
  ++chunks;
  // The unit keeps reading until the end.
  int status = -1;
  for (const auto giveUp = Clock::now() + 60s; status == -1 && Clock::now() < giveUp;) {
    unit_->received();
    status = session.waitExit(50);
  }
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(unit_->waitBytes(chunks * chunkSent.size(), 10000)) << unit_->received().size();
  const std::string& received = unit_->received();
  EXPECT_EQ(received.size(), chunks * chunkSent.size());
  bool inOrder = true;
  for (std::size_t at = 0; at < received.size() && inOrder; at += chunkSent.size()) {
    inOrder = received.compare(at, chunkSent.size(), chunkSent) == 0;
  }
  EXPECT_TRUE(inOrder) << "every entry once, in order";
  EXPECT_TRUE(screenHas("F=00000055")) << screen().dump();
  EXPECT_LT(peak - before, kGrowthBoundKiB)
      << "resident " << before << " KiB before, " << peak << " KiB at the peak";
}

}  // namespace
}  // namespace kova::e2e
