// --send TEXT as an entry: the units moved into the number, and the texts
// refused because the entry would read them as something they do not say.

#include "script/send_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kova {
namespace {

// Checks the three outcomes of sendEntry: a text rewritten without its unit, a text refused with
// an error, and a text handed on whole for the evaluation to judge. On success entry is set and
// error is empty; on refusal it is the other way round. The unit is applied by moving the decimal
// point in the text, so long fractions keep every digit.
TEST(SendText, UnitsMoveTheDecimalPointExactly) {
  struct Case {
    const char* text;
    const char* entry;
  };
  // MHz moves the point six places, kHz three and Hz none. Missing places are filled with zeros
  // and leading zeros stay, so 0.000001MHz gives 0000001. An exponent is left behind the moved
  // digits: 1.5e3kHz gives 1500e3. Blanks go only when a unit is removed.
  const Case cases[] = {
      {"10000000", "10000000"},  // no unit: the text as it stands
      {" 1 0 0 ", " 1 0 0 "},
      {"#2ABB4D86", "#2ABB4D86"},
      {"#FFFF&", "#FFFF&"},
      {"&H10", "&H10"},
      {"5%", "5%"},
      {"12#", "12#"},
      {"10MHz", "10000000"},
      {"10 MHz", "10000000"},
      {"8.388608MHz", "8388608"},
      {"8.3885997626MHz", "8388599.7626"},
      {"-.5MHz", "-500000"},
      {"0.000001MHz", "0000001"},
      {"10000kHz", "10000000"},
      {"2.5 kHz", "2500"},
      {"1.5e3kHz", "1500e3"},
      {"10Hz", "10"},
      {"10 Hz", "10"},
      {"1 0 Hz", "10"},
      {"+7.25kHz", "+7250"},
      {"0MHz", "0000000"},
      {"21MHz", "21000000"},
      {"1.23456789012345678901MHz", "1234567.89012345678901"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SendEntry entry = sendEntry(c.text);
    // Has to end the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(entry.entry) << entry.error;
    EXPECT_EQ(*entry.entry, c.entry);
    EXPECT_EQ(entry.error, "");
  }
}

TEST(SendText, TrailingTextIsRefusedAndShown) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Units are case-sensitive. In 10mhz no unit is found and the whole tail is quoted, while in
  // 10mHz the Hz is recognised and only the m is left over.
  const Case cases[] = {
      {"10 MHz!", "--send '10 MHz!': 'MHz!' follows the number; only Hz, kHz or MHz may"},
      {"5x", "--send '5x': 'x' follows the number; only Hz, kHz or MHz may"},
      {"10M", "--send '10M': 'M' follows the number; only Hz, kHz or MHz may"},
      {"10mhz", "--send '10mhz': 'mhz' follows the number; only Hz, kHz or MHz may"},
      {"10KHZ", "--send '10KHZ': 'KHZ' follows the number; only Hz, kHz or MHz may"},
      {"10mHz", "--send '10mHz': 'm' follows the number; only Hz, kHz or MHz may"},
      {"1,5", "--send '1,5': ',5' follows the number; only Hz, kHz or MHz may"},
      {"1.2.3", "--send '1.2.3': '.3' follows the number; only Hz, kHz or MHz may"},
      {"12#4", "--send '12#4': '4' follows the number; only Hz, kHz or MHz may"},
      {"10\x01", "--send '10\\x01': '\\x01' follows the number; only Hz, kHz or MHz may"},
      {"#12G4", "--send '#12G4': 'G4' follows the hexadecimal digits"},
      {"#10 5", "--send '#10 5': '5' follows the hexadecimal digits"},
      {"#10Hz", "--send '#10Hz': Hz, kHz and MHz go after a decimal number only"},
      {"&H10kHz", "--send '&H10kHz': Hz, kHz and MHz go after a decimal number only"},
      {std::string(300, '1'), "--send '" + std::string(80, '1') +
                                  "'... (300 bytes): a number is read to its 255th character only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SendEntry entry = sendEntry(c.text);
    EXPECT_FALSE(entry.entry) << *entry.entry;
    EXPECT_EQ(entry.error, c.error + "; nothing sent");
  }
}

// A scan that stops, and an entry longer than the entry line, are the
// evaluation's to report.
TEST(SendText, StoppingTextsPassWhole) {
  // Unlike the 300 digits refused above, 40000 digits pass, being longer than the entry line.
  for (const std::string& text :
       std::vector<std::string>{"70000%", "70000%MHz", "#123456789", std::string(40000, '1')}) {
    // Shortened so that a failure does not print 40000 digits.
    SCOPED_TRACE(text.substr(0, 20));
    const SendEntry entry = sendEntry(text);
    ASSERT_TRUE(entry.entry);
    EXPECT_EQ(*entry.entry, text);
  }
}

}  // namespace
}  // namespace kova
