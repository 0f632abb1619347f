// Feeds arbitrary bytes to the binary reply reader as they would arrive:
// the reply ends at the first byte that makes a whole offset frame, within
// the byte limit; that frame is the reply's last nine bytes and is exactly
// the frame built for the offset it carries. Without a frame, what is wrong
// is still told, and the shown form holds only hex digits and blanks.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "numtext/hex.h"
#include "unit/binary_frame.h"

namespace {

constexpr std::size_t kReplyLimit = 512;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_binary_reply: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string reply;
  std::optional<kova::FoundFrame> found;
  for (const char c : bytes.substr(0, kReplyLimit)) {
    reply.push_back(c);
    found = kova::findFrame(reply, kova::kOffsetReply);
    if (found) break;
  }
  if (found) {
    if (found->start + kova::kOffsetFrameBytes != reply.size()) {
      fail("the frame does not end at the byte that made the reply whole");
    }
    const std::int32_t offset = kova::frameOffset(found->data);
    if (reply.substr(found->start) != kova::offsetFrame(kova::kReadOffsetCommand, offset)) {
      fail("the frame found is not the frame of its offset");
    }
  } else {
    const kova::FrameTrouble trouble = kova::frameTrouble(reply, kova::kOffsetReply);
    if ((trouble == kova::FrameTrouble::kNoBytes) != reply.empty()) {
      fail("no bytes told for bytes, or bytes for none");
    }
  }
  const std::string shown = kova::hexBytes(reply);
  if (shown.size() != (reply.empty() ? 0 : 3 * reply.size() - 1)) fail("shown at the wrong length");
  for (const char c : shown) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == ' ')) {
      fail("a shown byte that is not a hex digit or a blank");
    }
  }
  // Any four data bytes make a frame that is found again with them.
  if (size >= 4) {
    const std::int32_t offset = kova::frameOffset(bytes.substr(0, 4));
    const std::string frame = kova::offsetFrame(kova::kStoreOffsetCommand, offset);
    const auto again = kova::findFrame(frame, kova::FrameShape{kova::kStoreOffsetCommand, 4});
    if (!again || again->start != 0 || kova::frameOffset(again->data) != offset) {
      fail("a built frame is not found with its offset");
    }
  }
  return 0;
}
