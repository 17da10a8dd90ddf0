#include "app/OutsideViewers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/FileUtil.h"

namespace listorama {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The first candidate found along PATH, with its leading arguments.
std::vector<std::string> FirstFound(const ProcessStarter& processes,
                                    const std::vector<std::vector<std::string>>& candidates) {
  for (const auto& candidate : candidates) {
    const std::string path = processes.FindProgram(candidate.front());
    if (path.empty()) continue;
    std::vector<std::string> command = candidate;
    command.front() = path;
    return command;
  }
  return {};
}

void RemoveFile(const std::string& path) {
  if (!path.empty()) std::remove(path.c_str());
}

}  // namespace

Result<std::string> ViewerCopyFolder(OutsideViewerState& state) {
  if (!state.copyFolder.empty()) return state.copyFolder;
  const Result<std::string> folder = CreatePrivateFolder("listorama-");
  if (!folder) return folder.error();
  state.copyFolder = *folder;
  return state.copyFolder;
}

namespace {

constexpr char kCannotStart[] = "cannot start";

std::string NoViewerReason(ViewerKind kind) {
  switch (kind) {
    case ViewerKind::Notepad:
      return "no text editor found along PATH (LISTORAMA_NOTEPAD names one)";
    case ViewerKind::WordPad:
      return "no word processor found along PATH (LISTORAMA_WORDPAD names one)";
    case ViewerKind::Word:
      break;
  }
  return "LibreOffice was not found along PATH (LISTORAMA_WORD names it)";
}

}  // namespace

namespace {

std::string EnvironmentOr(const char* name, const std::string& fallback) {
  const std::string value = Environment(name);
  return value.empty() ? fallback : value;
}

std::vector<std::string> SplitFolders(const std::string& list) {
  std::vector<std::string> out;
  std::istringstream in(list);
  for (std::string folder; std::getline(in, folder, ':');)
    if (!folder.empty()) out.push_back(folder);
  return out;
}

// The values of `key` in section `section` of a desktop-style file, split at ';'.
std::vector<std::string> IniList(const std::string& path, const std::string& section,
                                 const std::string& key) {
  std::ifstream in(path);
  std::vector<std::string> out;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inSection = line == "[" + section + "]";
      continue;
    }
    if (!inSection || line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::istringstream values(line.substr(key.size() + 1));
    for (std::string v; std::getline(values, v, ';');)
      if (!v.empty()) out.push_back(v);
  }
  return out;
}

// The Exec line of a desktop entry split into words, the field codes (%f, %U, ...)
// dropped: the file is given as the last argument.
std::vector<std::string> ExecWords(const std::string& exec) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      word += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      if (exec[++i] == '%') {
        word += '%';
        inWord = true;
      }
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord && !word.empty()) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord && !word.empty()) words.push_back(word);
  return words;
}

// The command of the desktop's default application for `mimeType`, looked up as the
// freedesktop.org rules order the mimeapps.list files; empty when none can be started.
std::vector<std::string> DefaultApplication(const std::string& mimeType,
                                            const ProcessStarter& processes) {
  const std::string home = Environment("HOME");
  const std::string configHome = EnvironmentOr("XDG_CONFIG_HOME", home + "/.config");
  const std::string dataHome = EnvironmentOr("XDG_DATA_HOME", home + "/.local/share");
  const std::vector<std::string> configDirs =
      SplitFolders(EnvironmentOr("XDG_CONFIG_DIRS", "/etc/xdg"));
  std::vector<std::string> dataDirs = {dataHome};
  for (const std::string& d :
       SplitFolders(EnvironmentOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
    dataDirs.push_back(d);
  std::vector<std::string> lists = {configHome + "/mimeapps.list"};
  for (const std::string& d : configDirs) lists.push_back(d + "/mimeapps.list");
  for (const std::string& d : dataDirs) {
    lists.push_back(d + "/applications/mimeapps.list");
    lists.push_back(d + "/applications/defaults.list");
  }
  for (const std::string& list : lists) {
    for (const std::string& id : IniList(list, "Default Applications", mimeType)) {
      for (const std::string& d : dataDirs) {
        const std::string entry = d + "/applications/" + id;
        const std::vector<std::string> exec = IniList(entry, "Desktop Entry", "Exec");
        if (exec.empty()) continue;
        // Exec was split at ';' with the lists; an entry's own ';' belong to it.
        std::string line;
        for (const std::string& part : exec) line += (line.empty() ? "" : ";") + part;
        // A terminal program would need a terminal to show in.
        const std::vector<std::string> terminal = IniList(entry, "Desktop Entry", "Terminal");
        if (!terminal.empty() && terminal.front() == "true") break;
        std::vector<std::string> command = ExecWords(line);
        if (command.empty()) break;
        const std::string program = processes.FindProgram(command.front());
        if (program.empty()) break;
        command.front() = program;
        return command;
      }
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> ViewerCommand(ViewerKind kind, const std::string& wordPath,
                                       const ProcessStarter& processes) {
  switch (kind) {
    case ViewerKind::Notepad: {
      const std::string chosen = Environment("LISTORAMA_NOTEPAD");
      if (!chosen.empty()) return {chosen};
      if (std::vector<std::string> editor = DefaultApplication("text/plain", processes);
          !editor.empty())
        return editor;
      // Editors that show the RTF source as text. Not xdg-open: it opens the file by its
      // type, RTF, and so shows the rendered document.
      return FirstFound(processes, {{"gedit"},
                                    {"gnome-text-editor"},
                                    {"mousepad"},
                                    {"kate"},
                                    {"kwrite"},
                                    {"xed"},
                                    {"pluma"},
                                    {"leafpad"}});
    }
    case ViewerKind::WordPad: {
      const std::string chosen = Environment("LISTORAMA_WORDPAD");
      if (!chosen.empty()) return {chosen};
      // The desktop's default application for RTF first.
      return FirstFound(
          processes,
          {{"xdg-open"}, {"abiword"}, {"libreoffice", "--writer"}, {"soffice", "--writer"}});
    }
    case ViewerKind::Word:
      if (wordPath.empty()) return {};
      return {wordPath};
  }
  return {};
}

void LocateWord(OutsideViewerState& state, const ProcessStarter& processes,
                const std::function<void()>& disableWordItem) {
  const std::string chosen = Environment("LISTORAMA_WORD");
  if (!chosen.empty()) {
    state.WordPath = processes.FindProgram(chosen);
  } else {
    state.WordPath = processes.FindProgram("soffice");
    if (state.WordPath.empty()) state.WordPath = processes.FindProgram("libreoffice");
  }
  if (state.WordPath.empty() && disableWordItem) disableWordItem();
}

Status OpenInViewer(OutsideViewerState& state, ProcessStarter& processes,
                    const std::string& listingFile, ViewerKind kind,
                    const std::function<void()>& disableWordPadItem) {
  // A copy still held open by a program is simply left behind; the next one gets a new
  // number anyway.
  RemoveFile(state.ViewerCopy);
  state.ViewerCopy.clear();
  const int number = state.copyCounter++;
  const Result<std::string> folder = ViewerCopyFolder(state);
  if (!folder) return folder.error();
  state.ViewerCopy = *folder + "/listing" + std::to_string(number) + ".rtf";
  // A program shown a missing or stale copy would only add to the confusion.
  const Result<std::string> bytes = ReadWholeFile(listingFile);
  if (!bytes) return bytes.error();
  if (Status saved = WritePrivateFile(state.ViewerCopy, *bytes); !saved) return saved;

  std::vector<std::string> command = ViewerCommand(kind, state.WordPath, processes);
  Status started;
  if (command.empty()) {
    started = Error{kCannotStart, "", NoViewerReason(kind)};
  } else {
    command.push_back(state.ViewerCopy);
    if (!processes.StartDetached(command)) started = Error::FromErrno(kCannotStart, command[0]);
  }
  if (!started && kind != ViewerKind::Word && disableWordPadItem) disableWordPadItem();
  return started;
}

void DeleteTemporaryFiles(const OutsideViewerState& state, const std::string& listingFile) {
  RemoveFile(listingFile);
  RemoveFile(state.ViewerCopy);
  // Only when empty: a copy still open elsewhere keeps it, as it keeps its own name.
  if (!state.copyFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove(PathOf(state.copyFolder), ignored);
  }
}

}  // namespace listorama
