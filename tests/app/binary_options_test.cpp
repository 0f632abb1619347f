// The binary units' options: the modes they select, the values they keep,
// and the combinations refused.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace kova {
namespace {

// The list holds the options alone, with no program name in front, and goes to the parser in the
// order written.
ParsedOptions parse(std::initializer_list<const char*> args) {
  const std::vector<const char*> argv(args);
  return parseOptions(argv);
}

// The mode comes from the combination and not from the order: --status before or after --binary
// gives kStatus. --binary alone gives kTrim, and adding --save makes it kStore, while --offset
// with --save stays kOffset and only sets the flag.
TEST(BinaryOptions, ModesAndValues) {
  struct Case {
    std::initializer_list<const char*> args;
    Mode mode;
    bool save;
  };
  // "-190" follows --offset as a separate argument, so a value may begin with a single dash.
  const Case cases[] = {
      {{"--binary", "--status"}, Mode::kStatus, false},
      {{"--status", "--binary"}, Mode::kStatus, false},
      {{"--binary", "--offset", "-190"}, Mode::kOffset, false},
      {{"--binary", "--offset=-190", "--save"}, Mode::kOffset, true},
      {{"--save", "--binary"}, Mode::kStore, true},
      {{"--probe"}, Mode::kProbe, false},
      {{"--probe", "--port", "/tmp/p", "--scale", "6.8e-13"}, Mode::kProbe, false},
      {{"--binary"}, Mode::kTrim, false},
      {{"--binary", "--simulate", "--force", "--scale", "6.8e-13"}, Mode::kTrim, false},
      {{"--port", "/tmp/p", "--binary", "--palette"}, Mode::kTrim, false},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    // ASSERT ends the test here on a refusal, because the lines below dereference the optional;
    // the rows after it are then not run.
    ASSERT_TRUE(parsed.options) << *c.args.begin() << ": " << parsed.error;
    EXPECT_EQ(parsed.options->mode, c.mode) << *c.args.begin();
    EXPECT_EQ(parsed.options->save, c.save) << *c.args.begin();
  }
  // Values are kept as typed, units and exponent included, whether they follow a space or an
  // equals sign. Turning them into numbers is not part of what the parser is held to here.
  const ParsedOptions all = parse(
      {"--binary", "--offset", "1mHz", "--scale", "6.808e-13", "--nominal=5000000", "--force"});
  ASSERT_TRUE(all.options) << all.error;
  EXPECT_TRUE(all.options->binary);
  EXPECT_EQ(all.options->offsetText, "1mHz");
  EXPECT_EQ(all.options->scale, "6.808e-13");
  EXPECT_EQ(all.options->nominal, "5000000");
  EXPECT_TRUE(all.options->force);
  EXPECT_FALSE(parse({"--status"}).options->binary) << "nothing changes without --binary";
}

// Where --save goes, after the mode it was wrongly given with.
const std::string kSaveGoes =
    "it goes with --send, --binary --offset, --binary alone or --binary --calibrate --apply";

// Each refusal must leave the options empty and give exactly this message, so a change of wording
// in the parser needs the same change here.
TEST(BinaryOptions, CombinationsRefused) {
  struct Case {
    std::initializer_list<const char*> args;
    // A std::string and not a const char*, because some rows append kSaveGoes to their text.
    std::string error;
  };
  // Where several complaints could fit, the row fixes which one is given. With --status and then
  // --offset, the later mode option is named as the one that cannot go; --binary with --probe is
  // instead worded as a rule about --binary.
  const Case cases[] = {
      {{"--binary", "--send", "1"}, "--binary goes with --status, --offset, --save or --calibrate, or alone"},
      {{"--binary", "--list-ports"},
       "--binary goes with --status, --offset, --save or --calibrate, or alone"},
      {{"--binary", "--simulate", "--port", "/tmp/p"}, "--simulate opens a port of its own, not --port"},
      {{"--binary", "--probe"}, "--binary goes with --status, --offset, --save or --calibrate, or alone"},
      {{"--binary", "--status", "--save"},
       "--save does not go with --binary --status: " + kSaveGoes},
      {{"--offset", "1"}, "--offset goes with --binary"},
      {{"--binary", "--status", "--offset", "1"},
       "option '--offset' cannot go with the one before it"},
      {{"--probe", "--save"}, "--save does not go with --probe: " + kSaveGoes},
      {{"--probe", "--status"}, "option '--status' cannot go with the one before it"},
      {{"--force", "--binary", "--status"}, "--force goes with --offset, --calibrate or --binary alone"},
      {{"--scale", "1e-12"}, "--scale goes with --binary or --probe"},
      {{"--nominal", "1e7", "--send", "1"}, "--nominal goes with --binary or --probe"},
      {{"--binary", "--offset"}, "option '--offset' needs a value"},
      {{"--binary=1", "--status"}, "option '--binary' takes no value"},
      {{"--probe", "--simulate"}, "--simulate goes with the full-screen program or --binary alone"},
      {{"--status", "--save"}, "--save does not go with --status: " + kSaveGoes},
      {{"--list-ports", "--save"}, "--save does not go with --list-ports: " + kSaveGoes},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    EXPECT_FALSE(parsed.options) << *c.args.begin();
    EXPECT_EQ(parsed.error, c.error) << *c.args.begin();
  }
}

TEST(BinaryOptions, HelpSaysSaveWritesTheEeprom) {
  // The help is wrapped and indented in columns, so it is flattened to single-spaced text first.
  // The searches below then hold wherever a line happens to break.
  std::string usage = usageText();
  for (char& c : usage) {
    if (c == '\n') c = ' ';  // wrapped lines joined
  }
  const auto withSingleSpaces = [](std::string text) {
    std::string out;
    for (char c : text) {
      // A space is dropped only after another space already kept: "a   b" becomes "a b", and one
      // leading space would stay.
      if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    }
    return out;
  };
  usage = withSingleSpaces(usage);
  // After the flattening, an option's label and the start of its description read as one phrase,
  // which ties the description to that option.
  EXPECT_NE(usage.find("--offset VALUE With --binary: set the offset"), std::string::npos);
  EXPECT_NE(usage.find("With --save as well: also write it into the unit's EEPROM"),
            std::string::npos);
  EXPECT_NE(usage.find("--probe"), std::string::npos);
}

}  // namespace
}  // namespace kova
