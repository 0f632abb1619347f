#pragma once

// A fake 10 MHz unit of the binary protocol on a FakeUnit port. It keeps an
// offset and the one its EEPROM holds, answers 2D 04 00 29 with the offset,
// applies 2E and 2C, and ignores a frame with a bad check byte (resyncing
// on the next byte after a bad header). A test can make it silent, slow,
// corrupt (a wrong data check byte in its replies), chatty (other bytes
// and frames before each reply and now and then by itself) or deaf to
// sets or stores, or silent after a store. A thread of its own serves the line, so the program
// under test can run to its end meanwhile. Nothing here touches a real serial device.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_unit.h"

namespace kova::e2e {

class BinaryUnit {
 public:
  // One USB port, ttyUSB0 (COM1), in the end-to-end tree at `root`.
  BinaryUnit(std::string root, std::int32_t offset);
  ~BinaryUnit();
  BinaryUnit(const BinaryUnit&) = delete;
  BinaryUnit& operator=(const BinaryUnit&) = delete;

  void silent();                               // answers nothing
  void slow(std::chrono::milliseconds delay);  // answers after `delay`
  void corrupt();                              // replies with a wrong data check byte
  void chatty();                               // other bytes and frames around its replies
  void deafToSets();                           // takes 2E and 2C without acting on them
  void deafToStores();                         // acts on 2E, takes 2C without acting on it
  void silentAfterStore();                     // answers nothing once a 2C has come
  void unpluggedAfterStore();                  // hangs up the line once a 2C has come
  void answerWith(std::string bytes);          // this instead of each reply

  std::int32_t offset();
  std::int32_t eeprom();
  int eepromWrites();
  // The command bytes of the frames it acted on or answered, in order.
  std::vector<std::uint8_t> commands();
  // Everything received so far.
  std::string wire();
  bool waitWire(std::size_t count, int timeoutMs = 5000);
  // When the most recent bytes arrived (for benchmarks).
  std::chrono::steady_clock::time_point lastArrival();
  std::string devicePath() const { return devicePath_; }
  int masterFd() const { return masterFd_; }

 private:
  void serve();
  void takeFrames();  // with mutex_ held
  void reply(const std::string& frame);

  FakeUnit unit_;
  std::string devicePath_;
  int masterFd_ = -1;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string wire_;
  std::size_t parsed_ = 0;  // where the next frame may begin in wire_
  std::int32_t offset_;
  std::int32_t eeprom_;
  int eepromWrites_ = 0;
  std::vector<std::uint8_t> commands_;
  bool silent_ = false;
  bool corrupt_ = false;
  bool chatty_ = false;
  bool deaf_ = false;
  bool deafToStores_ = false;
  bool silentAfterStore_ = false;
  bool unplugAfterStore_ = false;
  bool unplugDue_ = false;
  bool unplugged_ = false;
  std::string answer_;
  std::chrono::milliseconds delay_{0};
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> pending_;
  std::chrono::steady_clock::time_point nextChatter_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace kova::e2e
