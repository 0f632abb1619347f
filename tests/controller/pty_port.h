#pragma once

// A serial port for the flow tests: one pseudo-terminal found by the port
// table as a USB port, so COM1 is the pty's slave. No real serial device is
// ever named.

#include <string>

#include "serial/port_table.h"
#include "support/pty_ports.h"

namespace kova::test {

class PtyPort {
 public:
  PtyPort();

  PortTable table() const { return PortTable(sysfs_.roots()); }
  // Every byte the link has written so far, waiting until the line has been
  // quiet for a moment.
  std::string takeWire() { return pair_.readAvailable(kQuietMs); }

 private:
  static constexpr int kQuietMs = 20;

  PtyPair pair_;  // holds the slave open, so bytes stay readable between a close and an open
  FakeSysfs sysfs_;
};

// A directory under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kova::test
