// The strings and reports other than keys that reach the key decoder
// (terminal replies, pastes, mouse reports), the Alt keys that begin like
// them, and the wait that tells the two apart.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "console/key_table.h"

namespace kova {
namespace {

using namespace std::string_view_literals;

constexpr int kWait = KeyDecoder::kEscapeWaitMs;

// Keys as pollKey gives them, readable in failure messages.
std::string show(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += b >= 0x21 && b < 0x7F ? std::string(1, c) : "<" + std::to_string(b) + ">";
  }
  return out;
}

std::string show(const std::vector<KeyEvent>& keys) {
  std::string out;
  for (const KeyEvent& key : keys) out += "[" + show(key.code) + "]";
  return out;
}

std::vector<KeyEvent> keysOf(std::string_view typed) {
  std::vector<KeyEvent> keys;
  for (const char c : typed) keys.push_back(charKey(c));
  return keys;
}

// The bytes read at once, at time 0, before any wait has passed.
std::vector<KeyEvent> readAtOnce(std::string_view bytes, bool utf8) {
  KeyDecoder decoder(utf8);
  std::vector<KeyEvent> out;
  decoder.feed(bytes, 0, out);
  EXPECT_FALSE(decoder.partial()) << show(bytes);
  return out;
}

// The same bytes one read each, 1 ms apart, the wait checked after each read
// as the console does.
std::vector<KeyEvent> readByteByByte(std::string_view bytes, bool utf8) {
  KeyDecoder decoder(utf8);
  std::vector<KeyEvent> out;
  std::int64_t now = 0;
  for (const char c : bytes) {
    decoder.feed(std::string_view(&c, 1), now, out);
    decoder.elapse(now, out);
    ++now;
  }
  EXPECT_FALSE(decoder.partial()) << show(bytes);
  return out;
}

struct StringCase {
  const char* name;
  std::string_view bytes;
  bool utf8Only = false;  // C1 controls written in UTF-8
};

// clang-format off
const StringCase kStrings[] = {
    {"OSC title ended by BEL", "\x1b]0;title\x07"},
    {"OSC title ended by ST", "\x1b]2;a title\x1b\\"},
    {"OSC 52 clipboard", "\x1b]52;c;MTIzNDU=\x07"},
    {"OSC 11 colour reply", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"},
    {"OSC with an ESC inside", "\x1b]0;a\x1b" "b\x1b[A\x07"},
    {"OSC ended by ESC ESC \\", "\x1b]0;a\x1b\x1b\\"},
    {"empty OSC", "\x1b]\x07"},
    {"OSC after a meta ESC", "\x1b\x1b]0;t\x07"},
    {"DCS reply (DECRQSS)", "\x1bP1$r0;1m\x1b\\"},
    {"DCS with ESCs inside", "\x1bPtmux;\x1b\x1b[A\x1b\x1b]0;x\x07\x1b\\"},
    {"DCS is not ended by BEL", "\x1bP12\x07" "34\x1b\\"},
    {"empty DCS", "\x1bP\x1b\\"},
    {"APC", "\x1b_Gi=31;OK\x1b\\"},
    {"PM", "\x1b^note 1\x1b\\"},
    {"SOS", "\x1bXany 123\x1b\\"},
    {"OSC cancelled by CAN", "\x1b]0;abc\x18"},
    {"DCS cancelled by SUB", "\x1bPq#0;1\x1a"},
    {"APC cancelled by CAN after an ESC", "\x1b_x\x1b\x18"},
    {"8-bit OSC ended by BEL", "\x9d" "0;t\x07"},
    {"8-bit OSC ended by 8-bit ST", "\x9d" "0;t\x9c"},
    {"8-bit DCS", "\x90" "1$r0m\x9c"},
    {"8-bit SOS", "\x98" "12\x9c"},
    {"8-bit PM", "\x9e" "p\x1b\\"},
    {"8-bit APC", "\x9f" "a\x9c"},
    {"8-bit CSI, unknown", "\x9b" "24;80R"},
    {"ESC before an 8-bit OSC", "\x1b\x9d" "0\x07"},
    {"UTF-8 OSC and ST", "\xc2\x9d" "0;t\xc2\x9c", true},
    {"UTF-8 DCS", "\xc2\x90" "q\x1b\\", true},
    {"UTF-8 APC", "\xc2\x9f" "G\xc2\x9c", true},
    {"UTF-8 SOS is not ended by BEL", "\xc2\x98" "s\x07" "5\xc2\x9c", true},
    {"UTF-8 PM cancelled", "\xc2\x9e" "p\x18", true},
    {"UTF-8 CSI, unknown", "\xc2\x9b" "?1;2c", true},
    {"0x9C inside a UTF-8 character is no ST", "\x1b]0;\xd0\x9c" "1\xd0\x9c\x07", true},
    {"X10 mouse report", "\x1b[M !!"},
    {"X10 mouse report, far corner", "\x1b[M#\xff\xfa"},
    {"X10 mouse report after 8-bit CSI", "\x9bM`45"},
};
// clang-format on

TEST(ControlStrings, DroppedWholeBetweenTypedKeys) {
  for (const bool utf8 : {true, false}) {
    for (const StringCase& c : kStrings) {
      if (c.utf8Only && !utf8) continue;
      SCOPED_TRACE(std::string(c.name) + (utf8 ? ", UTF-8" : ", 8-bit"));
      const std::string bytes = "1" + std::string(c.bytes) + "2";
      EXPECT_EQ(show(readAtOnce(bytes, utf8)), show(keysOf("12")));
      EXPECT_EQ(show(readByteByByte(bytes, utf8)), show(keysOf("12")));
    }
  }
}

TEST(ControlStrings, SplitAnywhereDecodesAsWhole) {
  for (const StringCase& c : kStrings) {
    SCOPED_TRACE(c.name);
    const std::string bytes = "1" + std::string(c.bytes) + "2";
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      KeyDecoder decoder;
      std::vector<KeyEvent> out;
      decoder.feed(std::string_view(bytes).substr(0, split), 0, out);
      decoder.elapse(kWait - 1, out);
      decoder.feed(std::string_view(bytes).substr(split), kWait - 1, out);
      EXPECT_EQ(show(out), show(keysOf("12"))) << "split at " << split;
    }
  }
}

TEST(ControlStrings, C1ControlsStartSequencesAsTheirEscForms) {
  struct C1Case {
    std::string_view bytes;
    bool utf8;
    std::vector<KeyEvent> keys;
  };
  const C1Case cases[] = {
      {"\x9b" "A", true, {scanKey(72)}},               // CSI A: Up
      {"\x9b" "A", false, {scanKey(72)}},
      {"\xc2\x9b" "A", true, {scanKey(72)}},
      {"\x9b" "1;5D", true, {scanKey(115)}},           // Ctrl-Left
      {"\x8f" "P", false, {scanKey(59, 1)}},           // SS3 P: F1
      {"\xc2\x8f" "P", true, {scanKey(59, 1)}},
      {"\x9b\r", true, {charKey('\r')}},               // no Alt-[ for a C1 CSI
      {"\x1b\xc2\x9b" "B", true, {scanKey(80)}},       // the ESC before it stands for nothing
      {"\x82\x9c", false, {charKey('\x82'), charKey('\x9c')}},  // other C1 bytes: as they are
      {"\xc2\x85" "x", true, {charKey('x')}},          // other C1 controls: nothing
  };
  for (const C1Case& c : cases) {
    KeyDecoder decoder(c.utf8);
    std::vector<KeyEvent> out;
    decoder.feed(c.bytes, 0, out);
    decoder.elapse(1000, out);
    EXPECT_EQ(show(out), show(c.keys)) << show(c.bytes) << (c.utf8 ? " UTF-8" : " 8-bit");
    EXPECT_EQ(out, c.keys) << show(c.bytes);
  }
}

TEST(ControlStrings, C1IntroducerAloneIsNoKey) {
  for (const std::string_view alone : {"\x9b"sv, "\x8f"sv, "\x9d"sv, "\x90"sv, "\xc2\x9b"sv}) {
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.feed(alone, 0, out);
    decoder.elapse(kWait, out);
    EXPECT_TRUE(out.empty()) << show(alone) << " gave " << show(out);
    EXPECT_FALSE(decoder.partial());
  }
}

TEST(ControlStrings, StringIntroducersAloneAreAltKeys) {
  struct AltCase {
    char introducer;
    int scanCode;
  };
  const AltCase cases[] = {{']', 27}, {'P', 25}, {'X', 45}, {'^', 125}, {'_', 130}};
  for (const AltCase& c : cases) {
    SCOPED_TRACE(std::string("Alt-") + c.introducer);
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.feed(std::string{'\x1b', c.introducer}, 100, out);
    decoder.elapse(100 + kWait - 1, out);
    EXPECT_TRUE(out.empty()) << "decided only when the wait is over";
    EXPECT_EQ(decoder.msUntilTimeout(100 + kWait - 1), 1);
    decoder.elapse(100 + kWait, out);
    EXPECT_EQ(out, std::vector<KeyEvent>{scanKey(c.scanCode)}) << show(out);
    // The key after it is a key of its own.
    decoder.feed("7", 200, out);
    EXPECT_EQ(out.back(), charKey('7'));
  }
}

// An introducer followed by bytes within the wait opens a string: what
// follows belongs to it until it ends, or until the wait passes with no byte.
TEST(ControlStrings, UnfinishedStringIsDroppedAfterTheWait) {
  const std::string_view unfinished[] = {
      "\x1b]0;never ended", "\x1bP1$r", "\x1b_G", "\x1b^p", "\x1bXs",
      "\x1b]0;ends in ESC\x1b", "\x9d" "0;", "\xc2\x90" "q", "\x1b[M ",
      "\x1b[1;2", "\x1b[999999999999999999999999",
  };
  for (const std::string_view s : unfinished) {
    SCOPED_TRACE(show(s));
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.feed("1" + std::string(s), 0, out);
    decoder.feed("2", kWait - 1, out);  // within the wait: part of it
    EXPECT_TRUE(decoder.partial());
    decoder.elapse(2 * kWait - 2, out);
    EXPECT_TRUE(decoder.partial()) << "the wait counts from the last byte";
    decoder.elapse(2 * kWait - 1, out);
    EXPECT_FALSE(decoder.partial());
    decoder.feed("34", 2 * kWait + 200, out);
    EXPECT_EQ(show(out), show(keysOf("134")));
  }
}

// A key whose bytes come over a slow link, each up to the wait after the one
// before it, is still that key.
TEST(ControlStrings, KeyBytesArrivingUpToTheWaitApart) {
  struct SplitCase {
    std::string_view bytes;
    KeyEvent key;
  };
  const SplitCase keys[] = {
      {"\x1bOP", scanKey(59, 1)},       // F1
      {"\x1b[1;5P", scanKey(94, 1)},    // Ctrl-F1
      {"\x1b[24~", scanKey(134, 12)},   // F12
      {"\x1b\x1b[A", scanKey(152)},     // Alt-Up
      {"\x1bq", scanKey(16)},           // Alt-Q
  };
  for (const int gap : {30, 37, 45, kWait - 1}) {
    for (const SplitCase& c : keys) {
      KeyDecoder decoder;
      std::vector<KeyEvent> out;
      std::int64_t now = 0;
      for (const char b : c.bytes) {
        decoder.elapse(now, out);  // the console's wake-up before the byte is read
        decoder.feed(std::string_view(&b, 1), now, out);
        decoder.elapse(now, out);
        now += gap;
      }
      EXPECT_EQ(out, std::vector<KeyEvent>{c.key}) << show(c.bytes) << " " << gap << " ms apart";
    }
  }
  // A string whose bytes trickle in is dropped whole, however long it lasts.
  KeyDecoder decoder;
  std::vector<KeyEvent> out;
  const std::string osc = "\x1b]0;a slow title\x07";
  for (std::size_t i = 0; i < osc.size(); ++i) {
    decoder.elapse(static_cast<std::int64_t>(i) * 45, out);
    decoder.feed(osc.substr(i, 1), static_cast<std::int64_t>(i) * 45, out);
  }
  EXPECT_TRUE(out.empty()) << show(out);
  EXPECT_FALSE(decoder.partial());
}

TEST(ControlStrings, AGapOfTheWholeWaitEndsTheSequence) {
  KeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed("\x1b", 0, out);
  decoder.elapse(kWait, out);
  decoder.feed("OP", kWait, out);
  EXPECT_EQ(show(out), show(keysOf("\x1bOP")));
}

TEST(ControlStrings, MouseReportCutShortByAControlCode) {
  EXPECT_EQ(show(readAtOnce("\x1b[M \r", true)), show(keysOf("\r")));
  EXPECT_EQ(show(readAtOnce("\x1b[M !\x1b[A", true)), show(std::vector<KeyEvent>{scanKey(72)}));
  // With parameters CSI M is an ordinary sequence: nothing follows it.
  EXPECT_EQ(show(readAtOnce("\x1b[1;2M" "ab", true)), show(keysOf("ab")));
}

// Long sequences and strings cost the same per byte as short ones and are
// never stored; what follows them decodes as usual.
TEST(ControlStrings, LongSequencesAreNotStored) {
  const std::string body(200000, '1');
  const std::string cases[] = {
      "\x1b[" + body + "A",
      "\x9b" + body + ";" + body + "~",
      "\x1b]" + body + "\x07",
      "\x1bP" + body + "\x1b\\",
      "\x1b_" + std::string(200000, 'x') + "\x9c",
  };
  for (const std::string& s : cases) {
    SCOPED_TRACE(show(s.substr(0, 3)));
    KeyDecoder decoder;
    std::vector<KeyEvent> out;
    const std::string bytes = s + "x";
    for (std::size_t at = 0; at < bytes.size(); at += 4096) {
      decoder.feed(std::string_view(bytes).substr(at, 4096), 0, out);
      ASSERT_LE(decoder.heldBytes(), KeyDecoder::kMaxSequenceBytes);
    }
    EXPECT_EQ(show(out), show(keysOf("x")));
    EXPECT_LE(decoder.steps(), 2 * bytes.size());
  }
}

// The decoder holds a sequence only while the table may match it: every
// row must fit what it holds and begin as the sequences it holds do.
TEST(ControlStrings, EveryTableRowFitsTheHeldBytes) {
  for (const ExpandedSequence& row : expandedKeySequences()) {
    EXPECT_LE(row.bytes.size(), KeyDecoder::kMaxSequenceBytes) << show(row.bytes);
    EXPECT_TRUE(row.bytes.starts_with("\x1b[") || row.bytes.starts_with("\x1bO"))
        << show(row.bytes);
  }
}

}  // namespace
}  // namespace kova
