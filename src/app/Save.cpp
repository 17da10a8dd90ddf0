#include "app/Save.h"

#include "common/FileUtil.h"

namespace listorama {

std::string WithRtfExtension(const std::string& name) {
  const std::size_t n = name.size();
  bool hasExtension = false;
  if (n > 4) {
    for (std::size_t i = n - 4; i >= 1; --i) {
      if (name[i] == '/') break;
      if (name[i] == '.') {
        hasExtension = true;
        break;
      }
    }
  }
  return hasExtension ? name : name + ".RTF";
}

std::string SuggestedName(const std::string& programFile, const std::string& tapeName,
                          const std::string& ending) {
  if (programFile.empty()) return {};
  std::string name = tapeName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  if (name.find_first_not_of(" .") == std::string::npos) {
    name = std::string(NameOf(programFile));
    // A leading dot names a hidden file, not an ending.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
      name.resize(dot);
  }
  return FolderOf(programFile) + name + ending;
}

Status RefuseProgramFile(const std::string& target, const std::string& programFile,
                         const std::string& failed) {
  if (const std::optional<FileId> id = IdentifyFile(target);
      id && !programFile.empty() && id == IdentifyFile(programFile))
    return Error{failed, target,
                 "it is the program file " + programFile + " that the listing shows"};
  return {};
}

bool ConfirmTarget(const std::string& target, const std::string& programFile,
                   const std::string& failed, MessageBox& messages, const std::string& title) {
  if (const Status refused = RefuseProgramFile(target, programFile, failed); !refused) {
    messages.Warn(title, refused.error().Message());
    return false;
  }
  if (!IdentifyFile(target)) return true;
  return messages.Ask(title, target + " already exists. Replace it?");
}

Status SaveListingAs(const std::string& listingFile, const std::string& name, bool addRtfExtension,
                     const std::string& programFile) {
  const std::string target = addRtfExtension ? WithRtfExtension(name) : name;
  if (const Status refused =
          RefuseProgramFile(target, programFile, "The listing could not be saved as");
      !refused)
    return refused;
  // Read everything first: a listing that cannot be read must not cost the user an
  // existing file of that name.
  const Result<std::string> bytes = ReadWholeFile(listingFile);
  if (!bytes) return Error{"The listing could not be saved as", target, bytes.error().Message()};
  if (const Status written = WriteFileAtomically(target, *bytes); !written)
    return Error{"The listing could not be saved", "", written.error().Message()};
  return {};
}

}  // namespace listorama
