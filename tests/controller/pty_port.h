#pragma once

// A serial port for tests: a pseudo-terminal pair behind a fake sysfs and
// /dev tree in a temporary directory, so the port table finds exactly one
// port, COM1, whose device is the pty's slave. No real serial device is
// ever named.

#include <string>

#include "serial/port_table.h"

namespace kova::test {

class PtyPort {
 public:
  // `root`: an empty directory for the fake tree.
  explicit PtyPort(const std::string& root);
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  PortTable table() const;
  // Every byte the link has written so far, waiting until the line has been
  // quiet for a moment.
  std::string takeWire();

 private:
  std::string root_;
  int master_ = -1;
  // Held open so that the master keeps its data while the link has the
  // slave closed (between a close and the next open).
  int slave_ = -1;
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
