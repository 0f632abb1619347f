// Reads arbitrary bytes as the setup file, from memory and from a file on
// disk. Only the setup file's own stops may end the read, both readings must
// agree, and a successful read must give consistent settings.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "stop/fatal_stop.h"
#include "unit/setup_file.h"
#include "unit/stream_slot.h"

namespace {

using kova::ErrorCode;
using kova::Settings;

struct Outcome {
  std::optional<ErrorCode> stop;
  Settings settings;
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_setup_file: %s\n", what);
  std::abort();
}

bool isSetupStop(ErrorCode code) {
  switch (code) {
    case ErrorCode::kInputPastEndOfFile:
    case ErrorCode::kOverflow:
    case ErrorCode::kTypeMismatch:
    case ErrorCode::kDivisionByZero:
    case ErrorCode::kOutOfStringSpace:
      return true;
    default:
      return false;
  }
}

template <typename Read>
Outcome outcomeOf(Read&& read) {
  Outcome outcome;
  try {
    outcome.settings = read();
  } catch (const kova::FatalStop& stop) {
    if (stop.isBreak()) fail("break stop");
    if (!isSetupStop(stop.code())) fail("stop that reading the setup file cannot raise");
    outcome.stop = stop.code();
  }
  return outcome;
}

void checkSettings(const Settings& s) {
  if (s.refHz == 0) fail("refHz 0 passed");
  if (!std::isfinite(s.wordsPerHz)) fail("wordsPerHz not finite");
  // The quotient was rounded twice (64 bits, then 53), so it may differ from
  // the correctly rounded double quotient by at most one unit in the last place.
  const double direct = static_cast<double>(s.refWord) / static_cast<double>(s.refHz);
  if (std::fabs(s.wordsPerHz - direct) > std::fabs(direct) * 0x1p-52) fail("wordsPerHz off");
  for (const std::string* text : {&s.portText, &s.refWordText}) {
    if (text->find('\0') != std::string::npos) fail("NUL kept in a text value");
    if (text->find('\x1A') != std::string::npos) fail("0x1A read as data");
    if (text->size() > kova::SetupFile::kFieldByteLimit) fail("field over the byte limit");
  }
}

bool sameSettings(const Settings& a, const Settings& b) {
  return a.portText == b.portText && a.refHz == b.refHz && a.refWordText == b.refWordText &&
         a.refWord == b.refWord && a.wordsPerHz == b.wordsPerHz;
}

// A directory for the run that holds the current input as KOVA.SET; removed
// when the fuzzer exits.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    char pattern[] = "/tmp/kova-fuzz-setup-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) fail("mkdtemp");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    ::unlink(filePath().c_str());
    ::rmdir(path_.c_str());
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string filePath() const { return path_ + "/KOVA.SET"; }

  void write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* file = std::fopen(filePath().c_str(), "wb");
    if (file == nullptr) fail("cannot write the scratch file");
    if (size > 0 && std::fwrite(data, 1, size, file) != size) fail("short write");
    std::fclose(file);
  }

 private:
  std::string path_;
};

const ScratchDirectory& scratch() {
  static const ScratchDirectory directory;
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const Outcome fromMemory = outcomeOf([&] {
    auto file = kova::SetupFile::fromBytes(bytes);
    return kova::readSettings(*file);
  });
  if (!fromMemory.stop) checkSettings(fromMemory.settings);

  scratch().write(data, size);
  const Outcome fromDisk = outcomeOf([&] {
    kova::StreamSlot slot;
    Settings settings = kova::readSetupFile(slot, scratch().path());
    slot.close();
    return settings;
  });
  if (fromMemory.stop != fromDisk.stop) fail("memory and disk readings stop differently");
  if (!fromMemory.stop && !sameSettings(fromMemory.settings, fromDisk.settings)) {
    fail("memory and disk readings differ");
  }
  return 0;
}
