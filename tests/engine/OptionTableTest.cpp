// The table of listing options: one row per ListingOptions field, and rows that the
// settings file, the command line and the menus can each be made from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/OptionTable.h"

namespace listorama {
namespace {

TEST(OptionTable, OneRowPerFieldInTheStructsOrder) {
  // A field added to ListingOptions without its row would be neither saved nor settable.
  ASSERT_EQ(sizeof(ListingOptions), kOptionCount * sizeof(std::int32_t));
  ListingOptions o;
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    SCOPED_TRACE(kOptionTable[i].key);
    EXPECT_EQ(&(o.*kOptionTable[i].field), reinterpret_cast<std::int32_t*>(&o) + i);
    EXPECT_EQ(OptionIndex(OptionOf(kOptionTable[i].field)), i);
  }
}

TEST(OptionTable, NamesAreEachUsedOnce) {
  std::set<std::string_view> keys, flags, names;
  for (const OptionField& f : kOptionTable) {
    SCOPED_TRACE(f.key);
    EXPECT_TRUE(keys.insert(f.key).second);
    // An item's state keys are settings keys too, and only an item has them.
    for (const std::string_view state : {f.stateKeys.checked, f.stateKeys.enabled})
      EXPECT_TRUE(state.empty() || (keys.insert(state).second && !f.name.empty())) << state;
    EXPECT_TRUE(f.cliFlag.empty() || flags.insert(f.cliFlag).second);
    EXPECT_TRUE(f.name.empty() || names.insert(f.name).second);
    for (const OptionChoice& c : f.choices) EXPECT_TRUE(names.insert(c.name).second) << c.name;
    // An item without a caption, or a caption without an item, is no item.
    EXPECT_EQ(f.caption.empty(), f.name.empty());
  }
}

TEST(OptionTable, FlagsSayWhatTheyTakeAndChangeTheirOption) {
  for (const OptionField& f : kOptionTable) {
    SCOPED_TRACE(f.key);
    const std::int32_t start = ListingOptions{}.*f.field;
    if (f.cliFlag.empty()) {
      EXPECT_EQ(f.cliHelp, nullptr);
      continue;
    }
    ASSERT_NE(f.cliHelp, nullptr);
    // Lines of the help's second column, which starts at 34 of 78.
    std::string help = f.cliHelp;
    for (std::size_t from = 0; from <= help.size();) {
      const std::size_t end = std::min(help.find('\n', from), help.size());
      EXPECT_LE(end - from, 44u) << help.substr(from, end - from);
      from = end + 1;
    }
    if (!f.choices.empty()) {
      // The value --help names is the choices' words, each a value of the option's range.
      std::string words;
      std::set<std::int32_t> values;
      for (const OptionChoice& c : f.choices) {
        words += (words.empty() ? "" : "|") + std::string(c.word);
        EXPECT_TRUE(values.insert(c.value).second) << c.word;
        EXPECT_GE(c.value, f.min);
        EXPECT_LE(c.value, f.max);
      }
      EXPECT_EQ(f.cliValue, words);
      EXPECT_TRUE(values.count(start));
    } else if (f.cliValue.empty()) {
      // A switch that set the option to its default would do nothing.
      EXPECT_EQ(f.min, 0);
      EXPECT_EQ(f.max, 1);
      EXPECT_NE(f.switchValue, start);
    } else {
      EXPECT_EQ(f.cliValue, "N");
    }
  }
}

}  // namespace
}  // namespace listorama
