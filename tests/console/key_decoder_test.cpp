#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_table.h"

namespace kova {
namespace {

using namespace std::string_view_literals;

// The key as pollKey gives it, readable in failure messages.
std::string show(const std::string& code) {
  std::string out;
  for (const char c : code) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x21 && b < 0x7F) {
      out += c;
    } else {
      out += "<" + std::to_string(b) + ">";
    }
  }
  return out;
}

std::string show(const std::vector<KeyEvent>& keys) {
  std::string out;
  for (const KeyEvent& key : keys) out += "[" + show(key.code) + "]";
  return out;
}

// Everything the bytes make when read at once and then left to time out.
std::vector<KeyEvent> decodeAll(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  std::vector<KeyEvent> out;
  decoder.feed(bytes, 0, out);
  decoder.elapse(1000, out);
  return out;
}

// The keys that bytes read at once make, before any timeout.
std::vector<KeyEvent> decodeNow(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed(bytes, 0, out);
  return out;
}

KeyEvent fKey(int scanCode, int functionKey) {
  return scanKey(scanCode, functionKey);
}

struct SequenceCase {
  std::string_view bytes;
  KeyEvent key;
};

void expectTable(const std::vector<SequenceCase>& cases) {
  for (const SequenceCase& c : cases) {
    const std::vector<KeyEvent> keys = decodeNow(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << show(std::string(c.bytes)) << " gave " << show(keys);
    EXPECT_EQ(keys[0], c.key) << show(std::string(c.bytes)) << " gave " << show(keys)
                              << " function key " << keys[0].functionKey;
  }
}

TEST(KeyDecoderXterm, FunctionCursorAndEditingKeys) {
  expectTable({
      {"\x1bOP", fKey(59, 1)},
      {"\x1bOQ", fKey(60, 2)},
      {"\x1bOR", fKey(61, 3)},
      {"\x1bOS", fKey(62, 4)},
      {"\x1b[15~", fKey(63, 5)},
      {"\x1b[17~", fKey(64, 6)},
      {"\x1b[18~", fKey(65, 7)},
      {"\x1b[19~", fKey(66, 8)},
      {"\x1b[20~", fKey(67, 9)},
      {"\x1b[21~", fKey(68, 10)},
      {"\x1b[23~", fKey(133, 11)},
      {"\x1b[24~", fKey(134, 12)},
      // Modifier parameter: 2 Shift, 3 Alt, 5 Ctrl; Alt wins over Ctrl, Ctrl over Shift.
      {"\x1b[1;2P", fKey(84, 1)},
      {"\x1b[1;5P", fKey(94, 1)},
      {"\x1b[1;3P", fKey(104, 1)},
      {"\x1b[1;6Q", fKey(95, 2)},
      {"\x1b[1;7S", fKey(107, 4)},
      {"\x1b[1;4R", fKey(106, 3)},
      {"\x1b[1;8P", fKey(104, 1)},
      {"\x1b[15;2~", fKey(88, 5)},
      {"\x1b[21;5~", fKey(103, 10)},
      {"\x1b[21;3~", fKey(113, 10)},
      {"\x1b[23;2~", fKey(135, 11)},
      {"\x1b[24;2~", fKey(136, 12)},
      {"\x1b[23;5~", fKey(137, 11)},
      {"\x1b[24;5~", fKey(138, 12)},
      {"\x1b[23;3~", fKey(139, 11)},
      {"\x1b[24;3~", fKey(140, 12)},
      {"\x1bO2P", fKey(84, 1)},
      {"\x1bO1;5Q", fKey(95, 2)},
      // Cursor keys, normal and application mode.
      {"\x1b[A", scanKey(72)},
      {"\x1b[B", scanKey(80)},
      {"\x1b[C", scanKey(77)},
      {"\x1b[D", scanKey(75)},
      {"\x1b[H", scanKey(71)},
      {"\x1b[F", scanKey(79)},
      {"\x1bOA", scanKey(72)},
      {"\x1bOD", scanKey(75)},
      {"\x1bOH", scanKey(71)},
      {"\x1bOF", scanKey(79)},
      {"\x1b[1;2A", scanKey(72)},
      {"\x1b[1;5A", scanKey(141)},
      {"\x1b[1;5B", scanKey(145)},
      {"\x1b[1;5C", scanKey(116)},
      {"\x1b[1;5D", scanKey(115)},
      {"\x1b[1;5H", scanKey(119)},
      {"\x1b[1;5F", scanKey(117)},
      {"\x1b[1;3A", scanKey(152)},
      {"\x1b[1;3B", scanKey(160)},
      {"\x1b[1;3C", scanKey(157)},
      {"\x1b[1;3D", scanKey(155)},
      {"\x1b[1;3H", scanKey(151)},
      {"\x1b[1;3F", scanKey(159)},
      {"\x1b[1;6D", scanKey(115)},
      // Ins Del PgUp PgDn.
      {"\x1b[2~", scanKey(82)},
      {"\x1b[3~", scanKey(83)},
      {"\x1b[5~", scanKey(73)},
      {"\x1b[6~", scanKey(81)},
      {"\x1b[2;5~", scanKey(146)},
      {"\x1b[3;5~", scanKey(147)},
      {"\x1b[5;5~", scanKey(132)},
      {"\x1b[6;5~", scanKey(118)},
      {"\x1b[2;3~", scanKey(162)},
      {"\x1b[3;3~", scanKey(163)},
      {"\x1b[5;3~", scanKey(153)},
      {"\x1b[6;3~", scanKey(161)},
      {"\x1b[3;2~", scanKey(83)},
      {"\x1b[Z", scanKey(15)},
  });
}

TEST(KeyDecoderVt220Rxvt, FunctionCursorAndEditingKeys) {
  expectTable({
      {"\x1b[11~", fKey(59, 1)},
      {"\x1b[12~", fKey(60, 2)},
      {"\x1b[13~", fKey(61, 3)},
      {"\x1b[14~", fKey(62, 4)},
      {"\x1b[11;2~", fKey(84, 1)},
      {"\x1b[1~", scanKey(71)},
      {"\x1b[4~", scanKey(79)},
      {"\x1b[7~", scanKey(71)},
      {"\x1b[8~", scanKey(79)},
      // Shift-F3..F10 as F13-F20.
      {"\x1b[25~", fKey(86, 3)},
      {"\x1b[26~", fKey(87, 4)},
      {"\x1b[28~", fKey(88, 5)},
      {"\x1b[29~", fKey(89, 6)},
      {"\x1b[31~", fKey(90, 7)},
      {"\x1b[32~", fKey(91, 8)},
      {"\x1b[33~", fKey(92, 9)},
      {"\x1b[34~", fKey(93, 10)},
      // rxvt: $ Shift, ^ Ctrl, @ Ctrl+Shift.
      {"\x1b[11^", fKey(94, 1)},
      {"\x1b[21^", fKey(103, 10)},
      {"\x1b[23^", fKey(137, 11)},
      {"\x1b[24^", fKey(138, 12)},
      {"\x1b[25^", fKey(96, 3)},
      {"\x1b[34^", fKey(103, 10)},
      {"\x1b[23$", fKey(135, 11)},
      {"\x1b[24$", fKey(136, 12)},
      {"\x1b[23@", fKey(137, 11)},
      {"\x1b[24@", fKey(138, 12)},
      {"\x1b[2$", scanKey(82)},
      {"\x1b[3$", scanKey(83)},
      {"\x1b[7$", scanKey(71)},
      {"\x1b[8$", scanKey(79)},
      {"\x1b[2^", scanKey(146)},
      {"\x1b[3^", scanKey(147)},
      {"\x1b[5^", scanKey(132)},
      {"\x1b[6^", scanKey(118)},
      {"\x1b[7^", scanKey(119)},
      {"\x1b[8^", scanKey(117)},
      {"\x1b[3@", scanKey(147)},
      {"\x1b[8@", scanKey(117)},
      {"\x1b[a", scanKey(72)},
      {"\x1b[b", scanKey(80)},
      {"\x1b[c", scanKey(77)},
      {"\x1b[d", scanKey(75)},
      {"\x1bOa", scanKey(141)},
      {"\x1bOb", scanKey(145)},
      {"\x1bOc", scanKey(116)},
      {"\x1bOd", scanKey(115)},
      // Alt as an ESC before the sequence.
      {"\x1b\x1b[A", scanKey(152)},
      {"\x1b\x1b[7^", scanKey(151)},
      {"\x1b\x1b[11~", fKey(104, 1)},
      {"\x1b\x1bOd", scanKey(155)},
  });
}

TEST(KeyDecoderTmuxScreen, FunctionCursorAndEditingKeys) {
  expectTable({
      {"\x1bOP", fKey(59, 1)},
      {"\x1b[1~", scanKey(71)},
      {"\x1b[4~", scanKey(79)},
      {"\x1b[1;5D", scanKey(115)},
      {"\x1b[1;2P", fKey(84, 1)},
      {"\x1b[15;5~", fKey(98, 5)},
      {"\x1b[5;3~", scanKey(153)},
      {"\x1bOA", scanKey(72)},
      {"\x1b[Z", scanKey(15)},
  });
}

TEST(KeyDecoderLinuxConsole, FunctionCursorAndEditingKeys) {
  expectTable({
      {"\x1b[[A", fKey(59, 1)},
      {"\x1b[[B", fKey(60, 2)},
      {"\x1b[[C", fKey(61, 3)},
      {"\x1b[[D", fKey(62, 4)},
      {"\x1b[[E", fKey(63, 5)},
      {"\x1b[17~", fKey(64, 6)},
      {"\x1b[24~", fKey(134, 12)},
      {"\x1b[25~", fKey(86, 3)},
      {"\x1b[1~", scanKey(71)},
      {"\x1b[4~", scanKey(79)},
      {"\x1b[2~", scanKey(82)},
      {"\x1b[3~", scanKey(83)},
  });
}

TEST(KeyDecoder, CharactersAndControlKeys) {
  expectTable({
      {"a", charKey('a')},
      {"~", charKey('~')},
      {"\r", charKey(13)},
      {"\n", charKey(10)},  // Ctrl-Enter
      {"\x7f", charKey(8)},
      {"\b", charKey(8)},
      {"\t", charKey(9)},
      {"\x01", charKey(1)},
      {"\x03", charKey(3)},
      {"\x1a", charKey(26)},
      {"\x1c", charKey(28)},
      {"\x1d", charKey(29)},
      {"\0"sv, scanKey(3)},  // Ctrl-2
      // Alt-letter and Alt-digit: ESC first.
      {"\x1bq", scanKey(16)},
      {"\x1bp", scanKey(25)},
      {"\x1b"
       "a",
       scanKey(30)},
      {"\x1bl", scanKey(38)},
      {"\x1bz", scanKey(44)},
      {"\x1bm", scanKey(50)},
      {"\x1bQ", scanKey(16)},
      {"\x1b"
       "1",
       scanKey(120)},
      {"\x1b"
       "0",
       scanKey(129)},
      {"\x1b!", scanKey(120)},
      {"\x1b-", scanKey(130)},
      {"\x1b=", scanKey(131)},
      {"\x1b\x7f", scanKey(14)},
      {"\x1b\r", scanKey(28)},
      {"\x1b\t", scanKey(165)},
      {"\x1b\x11", scanKey(16)},  // Ctrl-Alt-Q
      // UTF-8 to code page 437.
      {"\xc3\xa9", charKey('\x82')},
      {"\xe2\x96\x91", charKey('\xb0')},
  });
}

TEST(KeyDecoder, FunctionKeysCarryTheirNumberWithEveryModifier) {
  for (const ExpandedSequence& row : expandedKeySequences()) {
    const std::vector<KeyEvent> keys = decodeNow(row.bytes);
    ASSERT_EQ(keys.size(), 1u) << show(row.bytes);
    const int index = static_cast<int>(row.key);
    EXPECT_EQ(keys[0].functionKey, index < 12 ? index + 1 : 0) << show(row.bytes);
    EXPECT_EQ(keys[0].code.size(), 2u);
    EXPECT_EQ(keys[0].code[0], '\0');
  }
}

TEST(KeyDecoderTable, NoSequenceIsAPrefixOfAnother) {
  const auto& rows = expandedKeySequences();
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_FALSE(std::string_view(rows[i].bytes).starts_with(rows[i - 1].bytes))
        << show(rows[i - 1].bytes) << " and " << show(rows[i].bytes);
  }
}

TEST(KeyDecoderTable, TemplatesExpandToEveryModifier) {
  const auto& rows = expandedKeySequences();
  const auto count = [&rows](std::string_view prefix) {
    std::size_t n = 0;
    for (const ExpandedSequence& row : rows) n += std::string_view(row.bytes).starts_with(prefix);
    return n;
  };
  EXPECT_EQ(count("\x1b[15;"), 7u);
  // F1-F4, the four cursor keys, Home and End as CSI 1;m H / F and CSI 1;m ~ / 4;m ~.
  EXPECT_EQ(count("\x1b[1;"), 7u * 11);
}

// Every split of every table sequence, fed in two reads, decodes as the whole.
TEST(KeyDecoder, SplitAcrossReadsDecodesTheSame) {
  for (const ExpandedSequence& row : expandedKeySequences()) {
    const std::vector<KeyEvent> whole = decodeNow(row.bytes);
    for (std::size_t split = 1; split < row.bytes.size(); ++split) {
      KeyDecoder decoder;
      std::vector<KeyEvent> out;
      decoder.feed(std::string_view(row.bytes).substr(0, split), 0, out);
      EXPECT_TRUE(out.empty()) << show(row.bytes) << " split at " << split;
      EXPECT_TRUE(decoder.partial());
      decoder.elapse(KeyDecoder::kEscapeWaitMs - 1, out);
      decoder.feed(std::string_view(row.bytes).substr(split), KeyDecoder::kEscapeWaitMs - 1, out);
      EXPECT_EQ(out, whole) << show(row.bytes) << " split at " << split;
      EXPECT_FALSE(decoder.partial());
    }
  }
}

TEST(KeyDecoder, LoneEscapeWaitsThenIsEsc) {
  KeyDecoder decoder;
  std::vector<KeyEvent> out;
  EXPECT_EQ(decoder.msUntilTimeout(0), -1);
  decoder.feed("\x1b", 100, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.msUntilTimeout(100), KeyDecoder::kEscapeWaitMs);
  EXPECT_EQ(decoder.msUntilTimeout(130), 20);
  decoder.elapse(149, out);
  EXPECT_TRUE(out.empty());
  decoder.elapse(150, out);
  EXPECT_EQ(out, std::vector<KeyEvent>{charKey(27)});
  EXPECT_EQ(decoder.msUntilTimeout(150), -1);
}

struct TimeoutCase {
  std::string_view bytes;
  std::vector<KeyEvent> keys;  // after the timeout
};

TEST(KeyDecoder, PartialInputOnTimeout) {
  const TimeoutCase cases[] = {
      {"\x1b", {charKey(27)}},
      {"\x1b\x1b", {charKey(27), charKey(27)}},
      {"\x1b[", {scanKey(26)}},  // Alt-[
      {"\x1bO", {scanKey(24)}},  // Alt-O
      {"\x1b[1;5", {}},          // unfinished sequence: dropped
      {"\x1b[[", {}},
      {"\x1bO1;", {}},
      {"\x1b\x1b[1", {}},
      {"\xe2\x96", {}},  // unfinished UTF-8
      {"ab\x1b[2", {charKey('a'), charKey('b')}},
  };
  for (const TimeoutCase& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << show(std::string(c.bytes));
  }
}

TEST(KeyDecoder, EscapeBeforeAByteThatCannotContinueResolvesAtOnce) {
  const TimeoutCase cases[] = {
      {"\x1bx", {scanKey(45)}},                     // Alt-X
      {"\x1b\x1b\x1b", {charKey(27)}},              // the other two still wait
      {"\x1b[\r", {scanKey(26), charKey(13)}},      // Alt-[, Enter
      {"\x1bO\x1b[A", {scanKey(24), scanKey(72)}},  // Alt-O, Up
      {"\x1b[1;\r", {charKey(13)}},                 // broken sequence dropped
      {"\x1b[1;5\x1b[B", {scanKey(80)}},
  };
  for (const TimeoutCase& c : cases) {
    EXPECT_EQ(decodeNow(c.bytes), c.keys) << show(std::string(c.bytes));
  }
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  const TimeoutCase cases[] = {
      {"\x1b[200~hi\x1b[201~", {charKey('h'), charKey('i')}},  // bracketed paste
      {"\x1b[24;80R", {}},                                     // cursor report
      {"\x1b[I\x1b[O", {}},                                    // focus in and out
      {"\x1b[<0;10;5M", {}},                                   // mouse
      {"\x1b[?1;2c", {}},
      {"\x1b[99;99;99 q", {}},  // intermediate byte
      {"\x1b[[Z", {}},
      {"\x1bOz", {}},
      {"\x1bO5x", {}},
      {"x\x1b[1;9Ay", {charKey('x'), charKey('y')}},
  };
  for (const TimeoutCase& c : cases) {
    EXPECT_EQ(decodeNow(c.bytes), c.keys) << show(std::string(c.bytes));
  }
}

TEST(KeyDecoder, Utf8InputToCodePage437) {
  const TimeoutCase cases[] = {
      {"\xc3\xa9\xc3\xbc", {charKey('\x82'), charKey('\x81')}},  // é ü
      {"\xe2\x94\x80", {charKey('\xc4')}},                       // box drawing
      {"\xe2\x82\xac", {}},                                      // euro: no code
      {"\xe2\x86\x90", {}},                                      // ← is code 27's glyph, not Esc
      {"\xe2\x99\xaa", {}},                                      // ♪ is code 13's glyph
      {"\xff"
       "a",
       {charKey('a')}},  // invalid byte dropped
      {"\xc3"
       "a",
       {charKey('a')}},      // broken character
      {"\xc0\xaf", {}},      // overlong '/'
      {"\xed\xa0\x80", {}},  // surrogate
      {"\x80\x80z", {charKey('z')}},
      {"\x1b\xc3\xa9x", {charKey('x')}},  // Alt-é: no code
  };
  for (const TimeoutCase& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << show(std::string(c.bytes));
  }
}

TEST(KeyDecoder, EightBitInputWithoutUtf8IsTakenAsItIs) {
  EXPECT_EQ(decodeAll("\x82\xc4", false),
            (std::vector<KeyEvent>{charKey('\x82'), charKey('\xc4')}));
  EXPECT_EQ(decodeAll("\x1b\x82q", false), std::vector<KeyEvent>{charKey('q')});
}

// Any bytes at all, cut into reads anywhere: every key is one character or
// NUL and a scan code, and nothing stays pending once the wait is over.
TEST(KeyDecoderProperty, RandomBytesDecodeToWellFormedKeys) {
  for (const bool utf8 : {true, false}) {
    std::mt19937 random(utf8 ? 11 : 12);
    KeyDecoder decoder(utf8);
    std::vector<KeyEvent> out;
    std::int64_t now = 0;
    for (int read = 0; read < 5000; ++read) {
      std::string bytes(1 + random() % 8, '\0');
      for (char& b : bytes) b = static_cast<char>(random());
      decoder.feed(bytes, now, out);
      now += random() % 2 ? 1 : KeyDecoder::kEscapeWaitMs;
      decoder.elapse(now, out);
    }
    decoder.elapse(now + KeyDecoder::kEscapeWaitMs, out);
    EXPECT_FALSE(decoder.partial());
    EXPECT_GT(out.size(), 1000u);
    for (const KeyEvent& key : out) {
      ASSERT_TRUE(key.code.size() == 1 || (key.code.size() == 2 && key.code[0] == '\0'))
          << show(key.code);
      EXPECT_FALSE(key.ctrlBreak);
    }
  }
}

// Random mixes of table sequences, typed characters and lone Esc presses
// (each followed by a pause) decode to exactly the keys meant, however the
// bytes are cut into reads.
TEST(KeyDecoderProperty, MixedStreamsDecodeToTheIntendedKeys) {
  const auto& rows = expandedKeySequences();
  const std::string typed = "abcxyzABC0129 ,.#\r\t";
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    KeyDecoder decoder;
    std::vector<KeyEvent> expected, got;
    std::string stream;
    std::int64_t now = 0;
    const auto flush = [&] {
      // Cut what was built into reads of random length.
      std::size_t at = 0;
      while (at < stream.size()) {
        const std::size_t n = 1 + random() % 7;
        decoder.feed(std::string_view(stream).substr(at, n), now, got);
        at += n;
        ++now;
      }
      stream.clear();
    };
    for (int i = 0; i < 60; ++i) {
      switch (random() % 4) {
        case 0:
        case 1: {
          const ExpandedSequence& row = rows[random() % rows.size()];
          stream += row.bytes;
          expected.push_back(pcKeyEvent(row.key, row.modifiers));
          break;
        }
        case 2: {
          const char c = typed[random() % typed.size()];
          stream += c;
          expected.push_back(charKey(c));
          break;
        }
        default:
          stream += '\x1b';
          expected.push_back(charKey(27));
          flush();
          now += KeyDecoder::kEscapeWaitMs;
          decoder.elapse(now, got);
          break;
      }
    }
    flush();
    decoder.elapse(now + KeyDecoder::kEscapeWaitMs, got);
    ASSERT_EQ(show(got), show(expected)) << "seed " << seed;
    ASSERT_EQ(got, expected) << "seed " << seed;
  }
}

// True when a proper prefix of `bytes` is a sequence of the table (rxvt's
// CSI n $ ends in a byte that could go on): the rest is then typed text.
bool startsWithTableSequence(std::string_view bytes) {
  for (const ExpandedSequence& row : expandedKeySequences()) {
    if (row.bytes.size() < bytes.size() && bytes.starts_with(row.bytes)) return true;
  }
  return false;
}

// Random broken and unknown sequences between typed characters: no crash,
// nothing left pending, and no byte of a sequence ever comes out as a typed
// character. The typed characters are bytes 0xA0-0xFF (taken as they are
// without UTF-8), which no sequence uses, so any ASCII character out is a leak.
TEST(KeyDecoderProperty, GarbageNeverLeaksSequenceBytes) {
  for (std::uint32_t seed = 1; seed <= 500; ++seed) {
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) {
      return static_cast<char>(low + static_cast<int>(random() % (high - low + 1)));
    };
    KeyDecoder decoder(false);
    std::vector<KeyEvent> got;
    std::int64_t now = 0;
    std::size_t typed = 0;
    for (int chunk = 0; chunk < 80; ++chunk) {
      std::string bytes;
      switch (random() % 5) {
        case 0:  // a sequence, known or not, up to its final byte
        case 1:
          bytes = random() % 2 ? "\x1b[" : "\x1bO";
          for (auto n = random() % 6; n > 0; --n) bytes += pick(0x20, 0x3F);
          bytes += pick(0x40, 0x7E);
          break;
        case 2:  // a sequence broken off by Enter or an ESC
          bytes = random() % 2 ? "\x1b[" : "\x1bO";
          for (auto n = random() % 4; n > 0; --n) bytes += pick(0x20, 0x3F);
          bytes += random() % 2 ? '\r' : '\x1b';
          break;
        case 3:  // a typed character
          bytes = pick(0xA0, 0xFF);
          break;
        default:  // a pause
          now += KeyDecoder::kEscapeWaitMs;
          decoder.elapse(now, got);
          break;
      }
      if (startsWithTableSequence(bytes)) continue;
      typed += bytes.size() == 1;
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = 1 + random() % 3;
        decoder.feed(std::string_view(bytes).substr(at, n), now++, got);
        decoder.elapse(now, got);
        at += n;
      }
    }
    decoder.elapse(now + KeyDecoder::kEscapeWaitMs, got);
    EXPECT_FALSE(decoder.partial()) << "seed " << seed;
    std::size_t typedOut = 0;
    for (const KeyEvent& key : got) {
      ASSERT_FALSE(key.code.empty());
      if (key.code.size() != 1) continue;
      const auto c = static_cast<unsigned char>(key.code[0]);
      if (c >= 0xA0) ++typedOut;
      EXPECT_TRUE(c >= 0xA0 || c == '\r' || c == 27)
          << "seed " << seed << " leaked " << show(key.code);
    }
    EXPECT_LE(typedOut, typed) << "seed " << seed;
  }
}

}  // namespace
}  // namespace kova
