// What a terminal on standard output gets: the listing in colour (or text where colour is
// unwelcome), paged when longer than the screen; a pipe or a file still gets RTF.
#include <gtest/gtest.h>

#include "CliTestSupport.h"

namespace listorama {
namespace {

// What the pager was given, by the test's stand-in for the platform's.
struct PagerCall {
  bool called = false;
  std::string command, text;
};
PagerCall paged;
bool pagerStarts = true;

Status FakePager(const std::string& command, const std::string& text) {
  paged = {true, command, text};
  if (!pagerStarts) return Error{"cannot start the pager", command, "test"};
  return {};
}

class TerminalTest : public testing::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    paged = {};
    pagerStarts = true;
    testing::WriteFile(Path("prog.bin"), testing::SpectrumImage(std::string(40, 'x')));
  }
  std::vector<std::string> Args(std::vector<std::string> extra = {}) {
    // Lines of 10 characters: the listing takes 6.
    std::vector<std::string> args = {"--image", "spectrum", "--columns", "10"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(Path("prog.bin"));
    return args;
  }
  static CliEnvironment Terminal(int rows = 100) {
    CliEnvironment env;
    env.outIsTerminal = true;
    env.rows = rows;
    env.columns = 80;
    env.term = "xterm-256color";
    env.page = FakePager;
    return env;
  }
  std::string Listing(const std::string& format) {
    Run(Args({"--format", format}));
    return out_.str();
  }
};

TEST_F(TerminalTest, WhatEachEnvironmentGets) {
  const std::string rtf = Listing("rtf"), text = Listing("text"), ansi = Listing("ansi");
  ASSERT_NE(ansi, text);
  ASSERT_NE(ansi.find("\x1b["), std::string::npos);
  struct Case {
    const char* name;
    CliEnvironment env;
    std::vector<std::string> flags;
    const std::string& expected;
  };
  CliEnvironment noColor = Terminal(), dumb = Terminal(), pipe = Terminal();
  noColor.noColor = true;
  dumb.term = "dumb";
  pipe.outIsTerminal = false;
  const Case cases[] = {
      {"a terminal", Terminal(), {}, ansi},
      {"NO_COLOR", noColor, {}, text},
      {"TERM=dumb", dumb, {}, text},
      {"a pipe", pipe, {}, rtf},
      {"--format asked", Terminal(), {"--format", "rtf"}, rtf},
      {"NO_COLOR, ansi asked", noColor, {"--format", "ansi"}, ansi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paged = {};
    ASSERT_EQ(Run(Args(c.flags), c.env), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), c.expected);
    EXPECT_FALSE(paged.called);  // one screen holds it
  }
}

TEST_F(TerminalTest, ALongListingIsPaged) {
  const std::string ansi = Listing("ansi"), text = Listing("text");
  const int lines = static_cast<int>(std::count(ansi.begin(), ansi.end(), '\n'));
  ASSERT_EQ(lines, 6);
  struct Case {
    const char* name;
    int rows, columns = 80;
    std::optional<std::string> pager;
    std::vector<std::string> flags;
    const char* command;  // nullptr: not paged
  };
  const Case cases[] = {
      {"longer than the screen", lines - 1, 80, std::nullopt, {}, "less -R"},
      {"text asked", 1, 80, std::nullopt, {"--format", "text"}, "less -R"},
      {"as long as the screen", lines, 80, std::nullopt, {}, nullptr},
      {"as long, its lines wider than the screen", lines, 9, std::nullopt, {}, "less -R"},
      {"a screen of unknown size", 0, 80, std::nullopt, {}, "less -R"},
      {"$PAGER", 1, 80, "cat -v", {}, "cat -v"},
      {"PAGER empty", 1, 80, "", {}, nullptr},
      {"--no-pager", 1, 80, std::nullopt, {"--no-pager"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paged = {};
    CliEnvironment env = Terminal(c.rows);
    env.columns = c.columns;
    env.pager = c.pager;
    ASSERT_EQ(Run(Args(c.flags), env), kExitOk) << err_.str();
    if (!c.command) {
      EXPECT_FALSE(paged.called);
      EXPECT_NE(out_.str(), "");
      continue;
    }
    EXPECT_EQ(paged.command, c.command);
    EXPECT_EQ(paged.text, c.flags.empty() ? ansi : text);
    EXPECT_EQ(out_.str(), "");
  }
}

// A pager that cannot start leaves the listing written straight out.
TEST_F(TerminalTest, APagerThatCannotStartLeavesTheListingUnpaged) {
  const std::string ansi = Listing("ansi");
  pagerStarts = false;
  ASSERT_EQ(Run(Args(), Terminal(1)), kExitOk) << err_.str();
  EXPECT_TRUE(paged.called);
  EXPECT_EQ(out_.str(), ansi);
}

}  // namespace
}  // namespace listorama
