// Line 1 of the setup file read alone, for the binary units: the same field
// rules as the whole file, nothing after the line needed or read.

#include "unit/setup_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "unit/stream_slot.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using test::stopRaisedBy;

// These tests take the port, the first value of the setup file, from bytes in memory or from a
// file, and compare the text or the stop raised. The value ends at a comma, a CR or the end of the
// input, and loses its outer blanks and quotes. An LF alone ends nothing and is dropped, so
// "1\n8388608.0\n" gives "18388608.0".
TEST(SetupPort, LineOneAloneByTheFieldRules) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* port;
  };
  const Case cases[] = {
      {"the line alone", "1\r\n", "1"},
      {"without a line end", "2", "2"},
      {"the whole text units' file", "1\r\n8388608.0\r\n2ABB4D86\r\n", "1"},
      {"garbage after it is not read", std::string("2\r\n\xff\x1b junk, 1E400\r\n"), "2"},
      {"spaces around it", "  1  \r\n", "1"},
      {"comma-separated", "2,8388608,2ABB4D86", "2"},
      {"quoted", "\"1\"\r\n", "1"},
      {"LF line ends: one field", "1\n8388608.0\n", "18388608.0"},
      {"an empty line", "\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamSlot slot;
    EXPECT_EQ(readSetupPortBytes(slot, c.bytes), c.port);
  }
}

TEST(SetupPort, AnEmptyFileIsInputPastEndOfFile) {
  // Blanks alone count as no value, and a leading 0x1A ends the input before the 1. That literal
  // is split because "\x1a1" would be read as one longer hex escape.
  for (const std::string& bytes : {std::string(), std::string("   "),
                                   std::string("\x1a"
                                               "1\r\n")}) {
    StreamSlot slot;
    EXPECT_EQ(stopRaisedBy([&] { readSetupPortBytes(slot, bytes); }),
              ErrorCode::kInputPastEndOfFile);
  }
}

TEST(SetupPort, AMissingFileIsFileNotFound) {
  StreamSlot slot;
  EXPECT_EQ(stopRaisedBy([&] { readSetupPortAt(slot, "/nonexistent/KOVA.SET"); }),
            ErrorCode::kFileNotFound);
  // This call takes the directory, where the one above takes the file's full path.
  EXPECT_EQ(stopRaisedBy([&] { readSetupPort(slot, "/nonexistent"); }), ErrorCode::kFileNotFound);
}

}  // namespace
}  // namespace kova
