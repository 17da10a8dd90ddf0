// The desktop entry and the MIME definitions installed beside it agree: a file manager
// offers the program for every kind that it defines.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestFiles.h"
#include "engine/OptionTable.h"

namespace listorama::test {
namespace {

// The desktop entry's MimeType value with a ';' after every type, or "" without one.
std::string ClaimedTypes(const std::string& entry) {
  const std::size_t line = entry.find("\nMimeType=");
  if (line == std::string::npos) return "";
  std::string types = entry.substr(line + 10, entry.find('\n', line + 1) - line - 10);
  return types.ends_with(';') ? types : types + ";";
}

TEST(DesktopFilesTest, TheDesktopEntryNamesEveryTypeTheMimeFileDefines) {
  const std::string xml = ReadBytes(LISTORAMA_SOURCE_DIR "/src/desktop/listorama-mime.xml").value();
  const std::string entry =
      ReadBytes(LISTORAMA_SOURCE_DIR "/src/desktop/listorama.desktop").value();
  const std::string types = ClaimedTypes(entry);
  ASSERT_FALSE(types.empty());
  int defined = 0;
  const std::string key = "<mime-type type=\"";
  for (std::size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
    const std::size_t start = at + key.size();
    const std::string type = xml.substr(start, xml.find('"', start) - start);
    EXPECT_NE((";" + types).find(";" + type + ";"), std::string::npos) << type;
    ++defined;
  }
  EXPECT_GE(defined, 9);  // the snapshot, tape and ZX81 kinds
}

// Claiming the archive types would make the program every zip's default in file managers;
// archives are opened from the program instead, so it claims only the types defined here.
TEST(DesktopFilesTest, TheDesktopEntryClaimsOnlyTheTypesTheMimeFileDefines) {
  const std::string xml = ReadBytes(LISTORAMA_SOURCE_DIR "/src/desktop/listorama-mime.xml").value();
  const std::string entry =
      ReadBytes(LISTORAMA_SOURCE_DIR "/src/desktop/listorama.desktop").value();
  const std::string types = ClaimedTypes(entry);
  int claimed = 0;
  for (std::size_t start = 0, end; (end = types.find(';', start)) != std::string::npos;
       start = end + 1) {
    const std::string type = types.substr(start, end - start);
    EXPECT_NE(xml.find("<mime-type type=\"" + type + "\">"), std::string::npos) << type;
    ++claimed;
  }
  EXPECT_GE(claimed, 9);
}

// The manual has an entry for every option's menu item, under its caption as the menu
// shows it ("Show Colour Codes, Show All Codes" is an entry for both).
TEST(DesktopFilesTest, TheManualDescribesEveryOptionItem) {
  const std::string manual =
      ReadBytes(LISTORAMA_SOURCE_DIR "/src/desktop/manual/index.html").value();
  std::set<std::string> entries;
  for (std::size_t at = manual.find("<dt>"); at != std::string::npos;
       at = manual.find("<dt>", at + 1)) {
    const std::string entry = manual.substr(at + 4, manual.find("</dt>", at) - at - 4);
    for (std::size_t from = 0; from <= entry.size();) {
      const std::size_t comma = std::min(entry.find(", ", from), entry.size());
      entries.insert(entry.substr(from, comma - from));
      from = comma + 2;
    }
  }
  for (const OptionField& f : kOptionTable) {
    if (f.caption.empty()) continue;
    std::string shown;  // "&&" is a shown "&", another "&" marks the mnemonic
    for (std::size_t i = 0; i < f.caption.size(); ++i) {
      if (f.caption[i] != '&') {
        shown += f.caption[i];
      } else if (i + 1 < f.caption.size() && f.caption[i + 1] == '&') {
        shown += "&amp;";
        ++i;
      }
    }
    if (shown.ends_with("...")) shown.resize(shown.size() - 3);
    EXPECT_TRUE(entries.count(shown)) << shown;
  }
}

}  // namespace
}  // namespace listorama::test
