// The setup file named by path (--setup), the setup file read from memory,
// and the look for KOVA.SET that opens nothing.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "unit/setup_file.h"
#include "unit/stream_slot.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::stopRaisedBy;

// Each fixture test gets its own temporary directory, writes small setup files into it and reads
// them back by exact path. Reads that should fail go through readStop, which hands back the stop
// raised, while a good read leaves its values in settings_. Other tests read from memory into a
// slot, or ask whether a directory holds the file without reading it.
constexpr const char* kExampleFile = "1\r\n8388608.0\r\n2ABB4D86\r\n";

class SetupPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kova-setup-path-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer, and dir_ can be set only
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string path(const char* name) const { return (fs::path(dir_) / name).string(); }
  void writeFile(const char* name, const std::string& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, so a read that
    // follows sees every byte; binary mode keeps CR LF as written.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::optional<FatalStop> readStop(const std::string& file) {
    StreamSlot slot;
    // A read that stops never reaches the assignment, so settings_ then keeps its earlier value.
    return stopRaisedBy([&] { settings_ = readSetupFileAt(slot, file); });
  }

  std::string dir_;
  Settings settings_;
};

TEST_F(SetupPathTest, AnyNameIsReadWithTheUsualRules) {
  writeFile("unit-2.set", "2,8388608,2ABB4D86\r\n");
  writeFile("KOVA.SET", kExampleFile);  // not looked at
  ASSERT_EQ(readStop(path("unit-2.set")), std::nullopt);
  EXPECT_EQ(settings_.portText, "2");
  EXPECT_EQ(settings_.refHz, 8388608);
  // The reference word over the frequency: 0x2ABB4D86 is 716918150, and 716918150 / 8388608 =
  // 85.4633..., compared exactly.
  EXPECT_EQ(settings_.wordsPerHz, 85.46330332756042);
}

TEST_F(SetupPathTest, TheFileStaysOpenInTheSlot) {
  writeFile("a.set", kExampleFile);
  StreamSlot slot;
  readSetupFileAt(slot, path("a.set"));
  ASSERT_NE(slot.setupFile(), nullptr);
  slot.close();
  EXPECT_TRUE(slot.empty());
}

TEST_F(SetupPathTest, TheStopsOfKovaSet) {
  // Lower case on purpose: the KOVA.SET case below must miss it, which needs a case-sensitive file
  // system.
  writeFile("kova.set", kExampleFile);
  writeFile("short.set", "1\r\n8388608\r\n");
  writeFile("lf-only.set", "1\n8388608\n2ABB4D86\n");
  fs::create_directory(path("dir.set"));
  struct Case {
    std::string file;
    ErrorCode code;
  };
  const Case cases[] = {
      {path("absent.set"), ErrorCode::kFileNotFound},
      // A path is taken as it stands: no other letter case is tried.
      {path("KOVA.SET"), ErrorCode::kFileNotFound},
      {path("absent/KOVA.SET"), ErrorCode::kFileNotFound},
      {path("short.set"), ErrorCode::kInputPastEndOfFile},
      {path("lf-only.set"), ErrorCode::kInputPastEndOfFile},
      {path("dir.set"), ErrorCode::kPathFileAccessError},
      {"/dev/null", ErrorCode::kPathFileAccessError},
  };
  for (const Case& c : cases) EXPECT_EQ(readStop(c.file), c.code) << c.file;
}

TEST_F(SetupPathTest, AFileLockedForWritingIsPermissionDenied) {
  writeFile("held.set", kExampleFile);
  // An flock lock belongs to the open file description, so this descriptor conflicts with the
  // reader's own open even within one process. It must stay open until the read is done.
  const int holder = ::open(path("held.set").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_EQ(readStop(path("held.set")), ErrorCode::kPermissionDenied);
  ::close(holder);
}

TEST(SetupBytes, ReadFromMemoryIntoTheSlot) {
  StreamSlot slot;
  const Settings settings = readSetupBytes(slot, kExampleFile);
  EXPECT_EQ(settings.portText, "1");
  EXPECT_EQ(settings.refWordText, "2ABB4D86");
  EXPECT_FALSE(slot.empty());
}

TEST_F(SetupPathTest, PresenceInADirectoryOpensNothing) {
  EXPECT_FALSE(SetupFile::presentIn(dir_));
  EXPECT_FALSE(SetupFile::presentIn(path("absent")));
  writeFile("KOVA.SET.BAK", kExampleFile);
  EXPECT_FALSE(SetupFile::presentIn(dir_));
  writeFile("Kova.Set", kExampleFile);  // open() would take it
  EXPECT_TRUE(SetupFile::presentIn(dir_));
  // Removed first, so that the directory made next is the only thing that can be found.
  fs::remove(path("Kova.Set"));
  fs::create_directory(path("KOVA.SET"));  // open() would stop on it, not look elsewhere
  EXPECT_TRUE(SetupFile::presentIn(dir_));
}

}  // namespace
}  // namespace kova
