// The error report line: the message, the fixed location text and the code
// address. (The break report and the key prompt are checked where the flow
// writes them, in the flow tests.)

#include "controller/fatal_report.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

TEST(FatalReport, ErrorReportLineNamesTheMessageAndTheAddress) {
  const struct {
    ErrorCode code;
    CodeSite site;
    const char* text;
  } cases[] = {
      {ErrorCode::kOverflow,
       {0x1A2B, 0x00FF},
       "\r\nOverflow in line 0 of module KOVA4    at address 1A2B:00FF\r\n"},
      {ErrorCode::kFileNotFound,
       {0, 0},
       "\r\nFile not found in line 0 of module KOVA4    at address 0000:0000\r\n"},
      {ErrorCode::kPathFileAccessError,
       {0xFFFF, 0xABCD},
       "\r\nPath/File access error in line 0 of module KOVA4    at address FFFF:ABCD\r\n"},
      {static_cast<ErrorCode>(99),
       {0x0001, 0x0002},
       "\r\nUnprintable error in line 0 of module KOVA4    at address 0001:0002\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorReportText(c.code, c.site), c.text);
  }
}

}  // namespace
}  // namespace kova
