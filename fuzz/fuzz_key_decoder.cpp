// Arbitrary bytes through the key decoder, checked for properties rather
// than crashes alone:
// - every key is one byte, or two bytes of which the first is NUL;
// - the same bytes cut into reads at any points give the same keys;
// - after a quiet period nothing is left pending;
// - a well-formed control string, or an unknown CSI, gives no key;
// - the work per byte is bounded and nothing long is stored.
// The first input byte picks the mode (UTF-8 or 8-bit) and the cuts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "console/key_table.h"

namespace {

using kova::KeyDecoder;
using kova::KeyEvent;

constexpr int kWait = KeyDecoder::kEscapeWaitMs;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_key_decoder: %s\n", what);
  std::abort();
}

void checkWork(const KeyDecoder& decoder, std::size_t bytesFed) {
  if (decoder.heldBytes() > KeyDecoder::kMaxSequenceBytes) fail("more held than the bound");
  if (decoder.steps() > 2 * bytesFed) fail("more than two steps per byte");
}

void checkKeys(const std::vector<KeyEvent>& keys, std::size_t bytes) {
  if (keys.size() > bytes) fail("more keys than bytes");
  for (const KeyEvent& key : keys) {
    const bool single = key.code.size() == 1;
    const bool extended = key.code.size() == 2 && key.code[0] == '\0';
    if (!single && !extended) fail("a key neither one byte nor NUL and a scan code");
    if (key.ctrlBreak) fail("Ctrl-Break from bytes");
  }
}

// Everything the bytes make when read at once and then left alone.
std::vector<KeyEvent> decodeWhole(std::string_view bytes, bool utf8) {
  KeyDecoder decoder(utf8);
  std::vector<KeyEvent> keys;
  decoder.feed(bytes, 0, keys);
  checkWork(decoder, bytes.size());
  decoder.elapse(kWait, keys);
  if (decoder.partial()) fail("pending after a quiet period");
  return keys;
}

// The same bytes in reads cut where `random` says, each read up to one
// millisecond less than the wait after the one before, the wait checked
// before and after each read as the console does.
std::vector<KeyEvent> decodeInReads(std::string_view bytes, bool utf8, std::uint32_t random) {
  KeyDecoder decoder(utf8);
  std::vector<KeyEvent> keys;
  std::int64_t now = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    random = random * 1664525u + 1013904223u;
    const std::size_t n = 1 + (random >> 24) % 7;
    const std::string_view read = bytes.substr(at, n);
    decoder.elapse(now, keys);
    decoder.feed(read, now, keys);
    at += read.size();
    checkWork(decoder, at);
    decoder.elapse(now, keys);
    now += (random >> 16) % kWait;
  }
  decoder.elapse(now + kWait, keys);
  if (decoder.partial()) fail("pending after a quiet period (reads)");
  return keys;
}

// Bytes that never end or break a control string: what is left of the input
// without BEL, CAN, SUB, ESC and the C1 bytes.
std::string stringBody(std::string_view data) {
  std::string body;
  for (const char c : data.substr(0, 256)) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x07 || b == 0x18 || b == 0x1A || b == 0x1B || (b >= 0x80 && b <= 0x9F)) continue;
    body += c;
  }
  return body;
}

void expectNoKeys(const std::string& bytes, bool utf8, const char* what) {
  KeyDecoder decoder(utf8);
  std::vector<KeyEvent> keys;
  decoder.feed(bytes, 0, keys);
  if (!keys.empty()) fail(what);
  if (decoder.partial()) fail("a complete string or sequence left pending");
}

void checkControlStrings(std::string_view data, bool utf8) {
  const std::string body = stringBody(data);
  const std::vector<std::string> introducers = [utf8] {
    std::vector<std::string> all = {"\x1b]", "\x1bP", "\x1bX", "\x1b^", "\x1b_",
                                    "\x9d",   "\x90",  "\x98",  "\x9e",  "\x9f"};
    if (utf8) {
      for (const char* c1 : {"\xc2\x9d", "\xc2\x90", "\xc2\x98", "\xc2\x9e", "\xc2\x9f"}) {
        all.emplace_back(c1);
      }
    }
    return all;
  }();
  std::vector<std::string> ends = {"\x1b\\", "\x18", "\x1a"};
  if (utf8) ends.emplace_back("\xc2\x9c");
  // Under UTF-8 a 0x9C byte is ST only where it is not part of a character.
  std::string asciiBody;
  for (const char c : body) {
    if (!utf8 || static_cast<unsigned char>(c) < 0x80) asciiBody += c;
  }
  for (const std::string& introducer : introducers) {
    const bool osc = introducer.back() == ']' || introducer.back() == '\x9d';
    for (const std::string& end : ends) {
      expectNoKeys(introducer + body + end, utf8, "a key from a control string");
    }
    expectNoKeys(introducer + asciiBody + "\x9c", utf8, "a key from a control string ended by 0x9C");
    if (osc) expectNoKeys(introducer + body + "\x07", utf8, "a key from an OSC ended by BEL");
  }
}

// True when a prefix of `bytes` is a key sequence of the table.
bool hasKeyPrefix(std::string_view bytes) {
  for (const kova::ExpandedSequence& row : kova::expandedKeySequences()) {
    if (bytes.starts_with(row.bytes)) return true;
  }
  return false;
}

void checkUnknownCsi(std::string_view data, bool utf8) {
  if (data.empty()) return;
  std::string inside;
  for (const char c : data.substr(1, 64)) {
    inside += static_cast<char>(0x20 + static_cast<unsigned char>(c) % 0x20);
  }
  const auto final = static_cast<char>(0x40 + static_cast<unsigned char>(data[0]) % 0x3F);
  // CSI M alone opens a mouse report and CSI [ the Linux console's keys.
  if (inside.empty() && (final == 'M' || final == '[')) return;
  const std::string sequence = inside + final;
  if (hasKeyPrefix("\x1b[" + sequence)) return;
  expectNoKeys("\x1b[" + sequence, utf8, "a key from an unknown CSI");
  expectNoKeys("\x9b" + sequence, utf8, "a key from an unknown 8-bit CSI");
  if (utf8) expectNoKeys("\xc2\x9b" + sequence, utf8, "a key from an unknown UTF-8 CSI");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const bool utf8 = (mode & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<KeyEvent> whole = decodeWhole(bytes, utf8);
  checkKeys(whole, bytes.size());
  if (decodeInReads(bytes, utf8, mode) != whole) fail("reads cut elsewhere give other keys");
  if (decodeInReads(bytes, utf8, static_cast<std::uint32_t>(size) * 2654435761u) != whole) {
    fail("reads cut elsewhere give other keys");
  }

  checkControlStrings(bytes, utf8);
  checkUnknownCsi(bytes, utf8);
  return 0;
}
