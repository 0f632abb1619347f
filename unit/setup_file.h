#pragma once

// The setup file "KOVA.SET": three fields read from a byte stream by the
// field rules of a comma-separated list (quotes, commas, CR/LF, NUL dropped,
// 0x1A ending the file), with bounded memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "unit/settings.h"

namespace kova {

class StreamSlot;

class SetupFile {
 public:
  // Called before each read from the file: the caller's break and signal
  // checks, which may stop the program or throw to end it, so that a file of
  // any size never holds up a signal.
  using ReadCheck = std::function<void()>;

  static constexpr const char* kFileName = "KOVA.SET";
  // Bytes one field may store. Skipped spaces, dropped NULs, LFs and CRs and
  // its delimiters are not stored and do not count. One more stops with
  // "Out of string space".
  static constexpr std::size_t kFieldByteLimit = 32767;

  // Opens KOVA.SET in `directory`: the exact name, or else the first name in
  // byte order that differs from it only in letter case. What is not a regular
  // file is refused unopened. Stops with "File not found", "Permission denied"
  // or "Path/File access error".
  static std::unique_ptr<SetupFile> open(const std::string& directory);
  // Opens the file at `path`, whatever its name, with the same rules and stops.
  static std::unique_ptr<SetupFile> openPath(const std::string& path);
  // Whether `directory` holds something that open() would take for the setup
  // file (in any letter case); nothing is opened.
  static bool presentIn(const std::string& directory);
  // A setup file whose content is `bytes`, read from memory, named `name` in
  // the stops' details (tests, fuzzing, a copy read whole).
  static std::unique_ptr<SetupFile> fromBytes(std::string bytes, std::string name = "");

  ~SetupFile();
  SetupFile(const SetupFile&) = delete;
  SetupFile& operator=(const SetupFile&) = delete;

  // The next byte without taking it, or -1 at the end of the file (which a
  // 0x1A byte also marks). A read error stops with "Path/File access error".
  int peekByte();
  // The next byte, taken, or -1 at the end.
  int takeByte();
  // Releases the file; reading then meets the end.
  void close();
  void setReadCheck(ReadCheck check) { check_ = std::move(check); }

  // The file as the stops' details name it: the path opened ("KOVA.SET",
  // "dir/kova.set"), control characters escaped; "" for bytes without a name.
  const std::string& name() const { return name_; }
  // The line the next byte stands on, from 1: one more for each CR taken.
  int line() const { return line_; }
  // Whether an LF was taken that no CR came right before: a file written
  // with LF line ends, which the field rules read as one line.
  bool lineFeedsAlone() const { return lineFeedsAlone_; }

 private:
  static constexpr std::size_t kReadSize = 512;

  SetupFile(int fd, std::string bytes, std::string name);
  bool refill();

  int fd_ = -1;         // -1 for a file read from memory, or once closed
  std::string buffer_;  // kReadSize bytes at most when read from fd_
  std::size_t position_ = 0;
  bool ended_ = false;  // the end, or a 0x1A byte, has been met
  ReadCheck check_;
  std::string name_;
  int line_ = 1;
  int lastTaken_ = -1;
  bool lineFeedsAlone_ = false;
};

std::string readTextField(SetupFile& file);
std::int32_t readNumberField(SetupFile& file);

// Reads the three values from the open file and derives refWord and wordsPerHz.
Settings readSettings(SetupFile& file);

// Opens the file into the slot, reads the three values and derives refWord
// and wordsPerHz. The file stays open in the slot. `check` is called before
// each read from the file.
Settings readSetupFile(StreamSlot& slot, const std::string& directory,
                       SetupFile::ReadCheck check = {});
// The same for the setup file at `path` (--setup).
Settings readSetupFileAt(StreamSlot& slot, const std::string& path,
                         SetupFile::ReadCheck check = {});
// The same for a setup file whose content is `bytes`.
Settings readSetupBytes(StreamSlot& slot, std::string bytes);

}  // namespace kova
