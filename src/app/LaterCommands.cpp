// Commands whose work comes with modules of their own: printing (Printing.cpp), saving
// (Save.cpp) and the hand-over to outside programs with the temporary files (Runexec.cpp).
// Until then the menu items are in place and these handlers keep the window's behaviour
// whole; each section leaves this file when its module is added.
#include <cstdio>

#include "app/SDIAppForm.h"

namespace listorama {

// Printing: print, preview and page setup.
void TSDIAppForm::Print1Click() {}
void TSDIAppForm::PrintPreview1Click() {}
void TSDIAppForm::PageSetup1Click() {}

// Saving the listing under a chosen name.
void TSDIAppForm::FileSave1Execute() {}

// Hand-over to outside programs and the temporary files.
void TSDIAppForm::OpeninWordPad1Click() {}
void TSDIAppForm::OpeninMWord1Click() {}
void TSDIAppForm::ViewRTFSource1Click() {}
void TSDIAppForm::LocateWord() {}
void TSDIAppForm::DeleteTemporaryFiles() {
  if (!state_.listingFile.empty()) std::remove(state_.listingFile.c_str());
}

}  // namespace listorama
