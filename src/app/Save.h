// Saving the listing: a byte-exact copy of the listing document under a chosen name.
#pragma once

#include <string>

#include "common/Result.h"
#include "platform/Dialogs.h"

namespace listorama {

// The name with ".RTF" appended unless it already has an extension: a dot among the
// characters from the fourth-last back to the second, not behind a '/'. So an extension
// counts only when at least three characters follow its dot, and a dot in a folder name
// never counts; a name of four characters or fewer always gets ".RTF".
std::string WithRtfExtension(const std::string& name);

// The name a save or export dialog suggests: in the folder of `programFile`, the tape
// program's name `tapeName` (its padding dropped, a '/' or control code as '_') or, when
// that is blank, the file's name without its ending; then `ending`. Empty when
// `programFile` is.
std::string SuggestedName(const std::string& programFile, const std::string& tapeName,
                          const std::string& ending);

// Refuses a target that is `programFile` under any name or link, before anything is written
// to it: the output would destroy the program it came from. `failed` begins the message
// ("The listing could not be saved as").
Status RefuseProgramFile(const std::string& target, const std::string& programFile,
                         const std::string& failed);

// Whether `target` is to be written: refused (shown through `messages` under `title`) when
// it is `programFile`, before anything is asked; when it exists, the user says whether it is
// replaced.
bool ConfirmTarget(const std::string& target, const std::string& programFile,
                   const std::string& failed, MessageBox& messages, const std::string& title);

// Copies `listingFile` to `name` (with WithRtfExtension applied when `addRtfExtension`).
// The target is replaced all at once: it is either left exactly as it was or holds the
// complete copy. A target that is `programFile` under any name or link is refused before
// anything is written: the listing would destroy the program it came from. A failure names
// the file and the reason.
Status SaveListingAs(const std::string& listingFile, const std::string& name, bool addRtfExtension,
                     const std::string& programFile = {});

}  // namespace listorama
