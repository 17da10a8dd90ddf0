// The dialogs as the main window's commands use them: the standard open and save dialogs,
// a form shown modally, and a message box for what went wrong.
//
// File dialogs take a filter list in the form "Description|*.EXT|...", names are the
// platform's bytes, and the chosen filter is counted from 1.
#pragma once

#include <string>

namespace listorama {

// The open dialog: its file name and filter index are kept from one showing to the next
// (and in the settings file).
class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  // Shows the dialog; true when a file was chosen, which FileName() then names.
  virtual bool Execute() = 0;
  virtual std::string FileName() const = 0;
  virtual void SetFileName(const std::string& name) = 0;
  virtual int FilterIndex() const = 0;
  virtual void SetFilterIndex(int index) = 0;
};

// The save dialog: opens on the path last suggested. It does not ask before a file is
// replaced: the caller knows the name that will be written, and refuses some before asking.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // The folder and name the next showing starts with; empty: none.
  virtual void Suggest(const std::string& path) = 0;
  // Shows the dialog; true when a name was chosen, which FileName() then holds.
  virtual bool Execute() = 0;
  virtual std::string FileName() const = 0;
};

// One of the program's own forms (the About box, the columns and colours dialogs), shown
// modally; returns when it is closed, whichever way.
class ModalDialog {
 public:
  virtual ~ModalDialog() = default;
  virtual void ShowModal() = 0;
};

// Tells the user that something failed, in a box over the main window that waits for OK.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void Warn(const std::string& title, const std::string& message) = 0;
  // Asks a yes-or-no question, No the default; true for Yes.
  virtual bool Ask(const std::string& title, const std::string& question) = 0;
};

}  // namespace listorama
