// Finding and opening KOVA.SET on disk, and reading it through the stream slot.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "unit/setup_file.h"
#include "unit/stream_slot.h"
#include "support/example_setup.h"
#include "support/stop_capture.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::stopRaisedBy;

const std::string kExampleFile(test::kExampleSetupFile);

class SetupOpenTest : public ::testing::Test {
 protected:
  // A test may have taken rights away; the directory goes all the same.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
  }

  std::string path(const char* name) const { return (fs::path(dir_) / name).string(); }

  void writeFile(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  // The stop that reading the directory's setup file raises, or none.
  std::optional<FatalStop> readStop() {
    StreamSlot slot;
    return stopRaisedBy([&] { settings_ = readSetupFile(slot, dir_); });
  }

  test::TempDir tempDir_;
  const std::string& dir_ = tempDir_.path();
  Settings settings_;
};

TEST_F(SetupOpenTest, ReadsTheExampleFile) {
  writeFile("KOVA.SET", kExampleFile);
  ASSERT_EQ(readStop(), std::nullopt);
  EXPECT_EQ(settings_.portText, "1");
  EXPECT_EQ(settings_.refHz, test::kExampleRefHz);
  EXPECT_EQ(settings_.refWordText, "2ABB4D86");
  EXPECT_EQ(settings_.refWord, test::kExampleRefWord);
  EXPECT_EQ(settings_.wordsPerHz, test::kExampleWordsPerHz);
}

// Fields that straddle the read buffer come out whole.
TEST_F(SetupOpenTest, FieldsAcrossReadBuffers) {
  writeFile("KOVA.SET", std::string(1000, ' ') + "1\r\n" + std::string(3000, ' ') + "8388608 ,\"" +
                            std::string(5000, 'x') + "\"\r\n");
  ASSERT_EQ(readStop(), std::nullopt);
  EXPECT_EQ(settings_.portText, "1");
  EXPECT_EQ(settings_.refHz, 8388608);
  EXPECT_EQ(settings_.refWordText, std::string(5000, 'x'));
}

TEST_F(SetupOpenTest, FieldThatNeverEndsStops) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"100 kB line of digits", std::string(100000, '1') + "\r\n8388608\r\n2ABB4D86\r\n"},
      {"100 kB quoted", "\"" + std::string(100000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("KOVA.SET", c.bytes);
    EXPECT_EQ(readStop(), ErrorCode::kOutOfStringSpace);
  }
}

// Bytes that are skipped or dropped take no storage and count toward no bound.
TEST_F(SetupOpenTest, SkippedAndDroppedBytesTakeNoStringSpace) {
  const std::string lines = "1\r\n8388608\r\n2ABB4D86\r\n";
  for (const std::string& before : {std::string(32765, ' '), std::string(100000, ' '),
                                    std::string(100000, '\0'), std::string(100000, '\n')}) {
    writeFile("KOVA.SET", before + lines);
    ASSERT_EQ(readStop(), std::nullopt) << before.size() << " bytes " << int(before[0]);
    EXPECT_EQ(settings_.portText, "1");
    EXPECT_EQ(settings_.refHz, 8388608);
    EXPECT_EQ(settings_.refWordText, "2ABB4D86");
  }
}

TEST_F(SetupOpenTest, MissingFile) {
  EXPECT_EQ(readStop(), ErrorCode::kFileNotFound);
  writeFile("KOVA.SET.BAK", kExampleFile);
  writeFile("KOVA.SE", kExampleFile);
  EXPECT_EQ(readStop(), ErrorCode::kFileNotFound);
}

TEST_F(SetupOpenTest, MissingDirectory) {
  StreamSlot slot;
  EXPECT_EQ(stopRaisedBy([&] { readSetupFile(slot, path("absent")); }), ErrorCode::kFileNotFound);
  writeFile("plain", "");
  EXPECT_EQ(stopRaisedBy([&] { readSetupFile(slot, path("plain")); }), ErrorCode::kFileNotFound);
}

TEST_F(SetupOpenTest, DanglingSymlink) {
  fs::create_symlink(path("nowhere"), path("KOVA.SET"));
  EXPECT_EQ(readStop(), ErrorCode::kFileNotFound);
}

TEST_F(SetupOpenTest, NameInOtherLetterCase) {
  writeFile("kova.set", "2\r\n8388608\r\n2ABB4D86\r\n");
  ASSERT_EQ(readStop(), std::nullopt);
  EXPECT_EQ(settings_.portText, "2");

  // Of several, the first in byte order ("K" < "k").
  writeFile("Kova.Set", "3\r\n8388608\r\n2ABB4D86\r\n");
  ASSERT_EQ(readStop(), std::nullopt);
  EXPECT_EQ(settings_.portText, "3");

  // The exact spelling comes first.
  writeFile("KOVA.SET", kExampleFile);
  ASSERT_EQ(readStop(), std::nullopt);
  EXPECT_EQ(settings_.portText, "1");
}

TEST_F(SetupOpenTest, NotARegularFile) {
  const struct {
    const char* name;
    void (*make)(const std::string& setupPath);
  } cases[] = {
      {"directory", [](const std::string& p) { fs::create_directory(p); }},
      // Opening a FIFO without a writer must neither block nor read.
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"symlink to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"symlink to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path("KOVA.SET"));
    c.make(path("KOVA.SET"));
    EXPECT_EQ(readStop(), ErrorCode::kPathFileAccessError);
  }
}

// Opening a device or a FIFO can act by itself, so what is not a regular
// file is refused without being opened: a watch on a FIFO sees no open.
TEST_F(SetupOpenTest, NotARegularFileIsNotOpened) {
  ASSERT_EQ(::mkfifo(path("KOVA.SET").c_str(), 0600), 0);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, path("KOVA.SET").c_str(), IN_OPEN), 0);

  EXPECT_EQ(readStop(), ErrorCode::kPathFileAccessError);
  alignas(inotify_event) char events[256];
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "the FIFO was opened";
  EXPECT_EQ(errno, EAGAIN);
  ::close(watch);
}

TEST_F(SetupOpenTest, UnreadableFile) {
  writeFile("KOVA.SET", kExampleFile);
  fs::permissions(path("KOVA.SET"), fs::perms::none);
  if (::geteuid() != 0) {
    EXPECT_EQ(readStop(), ErrorCode::kPermissionDenied);
    return;
  }
  // Root reads any file: read it as an unprivileged user instead, who may
  // enter the directory but not read the file. The child's exit code is the
  // stop's number.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    const auto stop = readStop();
    ::_exit(stop ? static_cast<int>(stop->code()) : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 255) GTEST_SKIP() << "cannot become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ErrorCode::kPermissionDenied));
}

// Another process holds an exclusive lock on the file for as long as the
// test needs it.
TEST_F(SetupOpenTest, FileLockedByAnotherProgram) {
  writeFile("KOVA.SET", kExampleFile);
  int locked[2];
  int release[2];
  ASSERT_EQ(::pipe(locked), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(30);  // never outlives a test that failed to release it
    ::close(release[1]);
    const int fd = ::open(path("KOVA.SET").c_str(), O_RDONLY);
    const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'L' : 'E';
    (void)!::write(locked[1], &ok, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  ::close(locked[1]);
  ::close(release[0]);
  char state = 0;
  ASSERT_EQ(::read(locked[0], &state, 1), 1);
  ASSERT_EQ(state, 'L');
  EXPECT_EQ(readStop(), ErrorCode::kPermissionDenied);

  ::close(release[1]);  // the child ends and its lock goes with it
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(locked[0]);
  EXPECT_EQ(readStop(), std::nullopt);
}

// While the slot holds the file, it holds its shared lock too; closing the
// slot lets an exclusive lock in.
TEST_F(SetupOpenTest, SlotHoldsTheFileUntilClosed) {
  writeFile("KOVA.SET", kExampleFile);
  StreamSlot slot;
  readSetupFile(slot, dir_);
  ASSERT_FALSE(slot.empty());
  ASSERT_NE(slot.setupFile(), nullptr);

  const int probe = ::open(path("KOVA.SET").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
  slot.close();
  EXPECT_TRUE(slot.empty());
  EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
  ::close(probe);

  slot.close();  // an empty slot: nothing happens
  EXPECT_TRUE(slot.empty());
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// The caller's checks run before each read from the file, so a file of any
// size (NULs cost nothing toward the field bound) gives way to a signal or a
// break; what the check throws ends the read there. --setup reads the same way.
TEST(SetupReadCheckTest, RunsBetweenReadsAndEndsTheReadWhenItThrows) {
  test::TempDir dir;
  const std::string file = (fs::path(dir.path()) / "KOVA.SET").string();
  std::ofstream(file, std::ios::binary) << std::string(200000, '\0') << kExampleFile;
  struct Ended {};
  for (const bool byPath : {false, true}) {
    SCOPED_TRACE(byPath ? "--setup" : "KOVA.SET");
    int checks = 0;
    StreamSlot slot;
    const Settings settings = byPath ? readSetupFileAt(slot, file, [&] { ++checks; })
                                     : readSetupFile(slot, dir.path(), [&] { ++checks; });
    EXPECT_EQ(settings.refHz, test::kExampleRefHz);
    EXPECT_GE(checks, 200000 / 4096) << "a check at least every few kilobytes";

    int left = 3;
    StreamSlot cut;
    const auto check = [&] {
      if (--left == 0) throw Ended{};
    };
    EXPECT_THROW(byPath ? readSetupFileAt(cut, file, check) : readSetupFile(cut, dir.path(), check),
                 Ended);
    cut.close();
  }
}

}  // namespace
}  // namespace kova
