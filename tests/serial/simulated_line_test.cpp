// The simulated line: the link writes to it as to a port, through any number
// of closes and reopens, and every byte arrives in order.

#include "serial/simulated_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "serial/serial_link.h"
#include "serial/serial_platform.h"

namespace kova {
namespace {

PortTable noPorts() {
  return PortTable(PortTableRoots{"/nonexistent/kova/class/tty", "/nonexistent/kova/dev"});
}

std::string command(int n) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "F=";
  for (int shift = 28; shift >= 0; shift -= 4)
    text += kHex[(static_cast<unsigned>(n) >> shift) & 0xF];
  return text;
}

TEST(SimulatedLine, IsAPseudoTerminalAndNoSerialDevice) {
  SimulatedLine line;
  EXPECT_EQ(line.devicePath().rfind("/dev/pts/", 0), 0u) << line.devicePath();
  struct stat status {};
  ASSERT_EQ(::stat(line.devicePath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// Far more than a pseudo-terminal buffers, with a close and reopen every
// hundred commands as help visits make them.
TEST(SimulatedLine, TakesEveryCommandThroughReopens) {
  SimulatedLine line;
  SerialLink link(
      noPorts(), [] {}, line.serving(systemSerialPlatform()));
  std::string sent;
  for (int n = 0; n < 3000; ++n) {
    if (n % 100 == 0) {
      link.close();
      link.openDevice(line.devicePath());
    }
    link.writeLine(command(n));
    sent += command(n) + "\r";
  }
  link.close();
  line.stop();
  EXPECT_EQ(line.received().size(), sent.size());
  EXPECT_TRUE(line.received() == sent) << "bytes lost, doubled or out of order";
}

// A run of any length holds bounded memory: the first mebibyte of commands
// is kept, cut after a whole command, and the rest only counted.
TEST(SimulatedLine, KeepsTheFirstCommandsAndCountsTheRest) {
  SimulatedLine line;
  const std::shared_ptr<SerialPlatform> calls = line.serving(systemSerialPlatform());
  const int fd = calls->openDevice(line.devicePath());
  ASSERT_GE(fd, 0);
  std::string chunk;
  for (int n = 0; n < 1000; ++n) chunk += command(n) + "\r";
  std::uint64_t sent = 0;
  while (sent < 2 * SimulatedLine::kKeptBytes) {
    for (std::size_t done = 0; done < chunk.size();) {
      const long put = calls->writeSome(fd, chunk.data() + done, chunk.size() - done);
      if (put == -EAGAIN) {
        ASSERT_EQ(calls->waitWritable(fd, 1000), 1) << "the line filled";
        continue;
      }
      ASSERT_GT(put, 0);
      done += static_cast<std::size_t>(put);
    }
    sent += chunk.size();
  }
  calls->closeDevice(fd);
  line.stop();
  const std::string kept = line.received();
  EXPECT_LE(kept.size(), SimulatedLine::kKeptBytes);
  EXPECT_GT(kept.size(), SimulatedLine::kKeptBytes - 11);
  EXPECT_EQ(kept.size() % 11, 0u) << "whole commands only";
  EXPECT_EQ(kept.compare(0, chunk.size(), chunk), 0);
  EXPECT_EQ(kept.size() + line.droppedBytes(), sent);
}

TEST(SimulatedLine, BytesArriveUntranslated) {
  SimulatedLine line;
  SerialLink link(
      noPorts(), [] {}, line.serving(systemSerialPlatform()));
  link.openDevice(line.devicePath());
  link.writeLine(std::string("\n\t\x03\x1a\x11\x13\xff", 7));
  link.close();
  line.stop();
  EXPECT_EQ(line.received(), std::string("\n\t\x03\x1a\x11\x13\xff\r", 8));
}

// The answer is there when the link waits for it, with no second thread:
// the link's own wait serves the line.
TEST(SimulatedLine, AnswersWhileTheLinkWaits) {
  SimulatedLine line([](std::string_view arrived) { return "<" + std::string(arrived) + ">"; });
  const std::shared_ptr<SerialPlatform> calls = line.serving(systemSerialPlatform());
  const int fd = calls->openDevice(line.devicePath());
  ASSERT_GE(fd, 0);
  for (const std::string_view asked : {"S", "F=00000001\r"}) {
    ASSERT_EQ(calls->writeSome(fd, asked.data(), asked.size()), static_cast<long>(asked.size()));
    std::string answer;
    while (answer.size() < asked.size() + 2) {
      ASSERT_EQ(calls->waitReadable(fd, 1000), 1) << "no answer to " << asked;
      char buffer[64];
      const long got = calls->readSome(fd, buffer, sizeof buffer);
      ASSERT_GT(got, 0);
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(answer, "<" + std::string(asked) + ">");
  }
  EXPECT_EQ(calls->waitReadable(fd, 20), 0) << "nothing more was asked";
  calls->closeDevice(fd);
  line.stop();
  EXPECT_EQ(line.received(), "SF=00000001\r");
}

TEST(SimulatedLine, StopIsFinalAndRepeatable) {
  SimulatedLine line;
  line.stop();
  line.stop();
  EXPECT_EQ(line.received(), "");
}

}  // namespace
}  // namespace kova
