// --calibrate and the options that go with it: the values kept, and the
// combinations refused before anything is opened.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace kova {
namespace {

// Takes the arguments as they would follow the program's name; the name itself is not part of the
// list.
ParsedOptions parse(std::initializer_list<const char*> args) {
  const std::vector<const char*> argv(args);
  return parseOptions(argv);
}

// --calibrate gives the same mode with and without --binary; the binary flag alone tells the two
// uses apart. The first command line is the one without, the second the one with it.
TEST(CalibrateOptions, ValuesKept) {
  const ParsedOptions text =
      parse({"--calibrate", "-0.12ppb", "--word=2ABB5046", "--force", "--setup", "unit.set"});
  ASSERT_TRUE(text.options) << text.error;
  EXPECT_EQ(text.options->mode, Mode::kCalibrate);
  // The leading minus belongs to the value and is not read as an option, and the unit stays in the
  // text.
  EXPECT_EQ(text.options->calibrateText, "-0.12ppb");
  EXPECT_EQ(text.options->wordText, "2ABB5046");
  EXPECT_TRUE(text.options->force);
  EXPECT_FALSE(text.options->binary);

  const ParsedOptions binary = parse({"--binary", "--calibrate=450ns/3600s", "--apply", "--save",
                                      "--nominal", "5e6", "--scale", "1e-12", "--port", "/p"});
  ASSERT_TRUE(binary.options) << binary.error;
  EXPECT_EQ(binary.options->mode, Mode::kCalibrate);
  EXPECT_EQ(binary.options->calibrateText, "450ns/3600s");
  EXPECT_TRUE(binary.options->apply);
  EXPECT_TRUE(binary.options->save);
  // An option that was not given leaves its optional empty, so the caller can tell it from one
  // given a value.
  EXPECT_FALSE(binary.options->wordText);
}

// Which companions --calibrate accepts depends on --binary: --word is refused with it, while
// --port, --nominal and --apply are refused without it.
TEST(CalibrateOptions, CombinationsRefused) {
  struct Case {
    std::initializer_list<const char*> args;
    std::string error;
  };
  // --save is refused in two ways. With --binary --calibrate only --apply is lacking, and the
  // message says so; without --binary no addition short of another form helps, so the message
  // lists where --save belongs.
  const Case cases[] = {
      {{"--calibrate"}, "option '--calibrate' needs a value"},
      {{"--calibrate", "1", "--status"}, "option '--status' cannot go with the one before it"},
      {{"--word", "2ABB5046"}, "--word goes with --calibrate, without --binary"},
      {{"--binary", "--calibrate", "1", "--word", "1"},
       "--word goes with --calibrate, without --binary"},
      {{"--apply"}, "--apply goes with --binary --calibrate"},
      {{"--calibrate", "1", "--apply"}, "--apply goes with --binary --calibrate"},
      {{"--binary", "--offset", "1", "--apply"}, "--apply goes with --binary --calibrate"},
      {{"--binary", "--calibrate", "1", "--save"},
       "--save with --binary --calibrate needs --apply"},
      {{"--calibrate", "1", "--save"},
       "--save does not go with --calibrate without --binary: it goes with --send, --binary "
       "--offset, --binary alone or --binary --calibrate --apply"},
      {{"--calibrate", "1", "--port", "/dev/ttyUSB0"},
       "--calibrate without --binary opens no port: --port does not go with it"},
      {{"--calibrate", "1", "--nominal", "1e7"}, "--nominal goes with --binary or --probe"},
      {{"--calibrate", "1", "--simulate"}, "--simulate goes with the full-screen program or --binary alone"},
      {{"--status", "--force"}, "--force goes with --offset, --calibrate or --binary alone"},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    EXPECT_FALSE(parsed.options) << *c.args.begin();
    // The whole message is compared, so the rows also fix which complaint wins when more than one
    // could apply.
    EXPECT_EQ(parsed.error, c.error) << *c.args.begin();
  }
}

}  // namespace
}  // namespace kova
