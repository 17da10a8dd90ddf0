// Hand-over of the listing to outside programs, the word processor lookup at start-up and
// the removal of the temporary files at close.
//
// There is no registry here. "Open in Word Processor" hands the copy to the desktop's
// default application for RTF (xdg-open), "View RTF Source" to the default application
// for text/plain (from the mimeapps.list files, so the source is shown as text and never
// rendered), "Open in LibreOffice" to soffice or libreoffice along PATH. The environment
// variables LISTORAMA_NOTEPAD, LISTORAMA_WORDPAD and LISTORAMA_WORD name the program to use
// instead. Programs get the copy's full path as their only argument and are never waited for.
//
// The copies go to a folder made for the run, mode 0700, inside $XDG_RUNTIME_DIR when that
// is the user's own, else in $TMPDIR or /tmp; each copy is mode 0600. A shared temporary
// folder would let others read the listing, and a second user would find the names taken.
//
// Plain C++: programs are found and started through platform/ProcessStart.h, menu items
// are reached through callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "platform/ProcessStart.h"

namespace listorama {

enum class ViewerKind { Notepad = 0, WordPad = 1, Word = 2 };

struct OutsideViewerState {
  std::string WordPath;    // the word processor's full path; empty when none was found
  std::string ViewerCopy;  // the latest copy handed to an outside program; empty before
  int copyCounter = 0;     // numbers the copies; never reset during a run
  std::string copyFolder;  // the run's private folder, made by the first hand-over
};

// Looks for the word processor and sets WordPath; when none is found, calls
// `disableWordItem` ("Open in &M$ Word" stays disabled for the rest of the run).
void LocateWord(OutsideViewerState& state, const ProcessStarter& processes,
                const std::function<void()>& disableWordItem);

// Deletes the previous copy (failures ignored), writes a new numbered copy of
// `listingFile` ("<folder>/listing<n>.rtf" in the run's private folder) and starts the
// program for `kind` on it. When a Notepad or WordPad start fails,
// calls `disableWordPadItem`; a failed Word start changes nothing. Fails when the copy
// could not be written (nothing is started then) and when no program was found or started,
// as "cannot start gedit: No such file or directory".
Status OpenInViewer(OutsideViewerState& state, ProcessStarter& processes,
                    const std::string& listingFile, ViewerKind kind,
                    const std::function<void()>& disableWordPadItem);

// Deletes `listingFile`, then the latest copy and the run's folder; failures are ignored.
void DeleteTemporaryFiles(const OutsideViewerState& state, const std::string& listingFile);

// --- Pieces exposed for tests ----------------------------------------------------------

// The run's private folder for the copies, made on the first call; kept in `state`. Fails
// as "cannot write FOLDER: reason".
Result<std::string> ViewerCopyFolder(OutsideViewerState& state);

// The program and leading arguments that open a file for `kind`; empty when none is
// found. Word uses `wordPath`. Notepad is the default application for text/plain (the
// first of the mimeapps.list files' defaults whose desktop entry is there, needs no
// terminal and whose program is found), else the first text editor along PATH.
std::vector<std::string> ViewerCommand(ViewerKind kind, const std::string& wordPath,
                                       const ProcessStarter& processes);

}  // namespace listorama
