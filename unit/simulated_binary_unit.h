#pragma once

// A 10 MHz unit of the binary protocol that the program simulates for
// --binary --simulate: an offset in RAM and one in EEPROM, both the start
// value at power-on. It answers 2D 04 00 29 with the RAM offset, takes 2E
// (RAM) and 2C (RAM and EEPROM), and passes over what is no frame, one byte
// at a time, as a unit finds its way back into step. Every frame it received
// is kept, with its meaning, for the list at the end of the run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

class SimulatedBinaryUnit {
 public:
  // The frames kept for the list; those beyond it are counted.
  static constexpr std::size_t kKeptFrames = 4096;
  // Bytes held while a frame is incomplete; beyond it the oldest is passed over.
  static constexpr std::size_t kPendingLimit = 512;

  explicit SimulatedBinaryUnit(std::int32_t offset) : ram_(offset), eeprom_(offset) {}

  // Takes the bytes that arrived and returns the answer to the frames they complete.
  std::string answer(std::string_view arrived);

  std::int32_t ram() const { return ram_; }
  std::int32_t eeprom() const { return eeprom_; }

  // One line per frame received, its bytes and what the unit did with it,
  // then the offsets in RAM and EEPROM at the end.
  std::string report() const;

 private:
  struct Received {
    std::string bytes;    // the frame, or the bytes passed over
    std::string meaning;  // what the unit did with them
  };
  // The frame at the front of pending_, acted on and removed; false when it
  // has not all arrived.
  bool takeFrame(std::string& reply);
  void keep(std::string bytes, std::string meaning);

  std::int32_t ram_;
  std::int32_t eeprom_;
  std::string pending_;
  std::string skipped_;  // bytes passed over since the last frame
  std::vector<Received> received_;
  std::size_t notKept_ = 0;
};

}  // namespace kova
