// The columns dialog (form SetColumns): variable or fixed line length, word wrap and line
// padding. It sets ListingOptions fields and the viewer's scroll bars; the caller refreshes
// the listing after it closes, whichever button was used.
#pragma once

#include <cstdint>
#include <functional>

#include "desktop/DialogSupport.h"
#include "engine/ListingTypes.h"
#include "options/SettingsFile.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace listorama {

class ColumnsDialog : public FormDialog {
  Q_OBJECT

 public:
  // true: vertical scroll bar only; false: horizontal and vertical.
  using ScrollBarsSetter = std::function<void(bool verticalOnly)>;

  // `options` must outlive the dialog; `mainWindow` (parent, centred over) may be null.
  // `fixedColumnCount` is the count to start from: 32, or what the settings file held.
  // Runs FormCreate, as creating the form does.
  ColumnsDialog(ListingOptions& options, QWidget* mainWindow, ScrollBarsSetter setScrollBars,
                std::int32_t fixedColumnCount = 32);

  // Runs FormCreate, then shows the dialog modally; returns QDialog's result code.
  int ShowModal();

  // Event handlers.
  void FormCreate();  // controls from the options, then centring; creation and every showing
  void OnVariableColumns();
  void OnFixedColumns();
  void TrackBar1Change();
  void OKClick();
  void CancelClick();

  // The control states that the settings file records at close.
  ColumnsDialogState ControlStates() const;

  // The count OK copies into column32 in fixed mode; follows the track bar at once.
  std::int32_t FixedColumnCount = 32;

  QLabel* Label1;
  QRadioButton* Variable1;
  QRadioButton* Fixed1;
  QCheckBox* WordWrap1;
  QCheckBox* Padlines1;
  QSlider* TrackBar1;
  QLabel* Label2;
  QPushButton* OK;
  QPushButton* Cancel;

 private:
  ListingOptions& options_;
  ScrollBarsSetter setScrollBars_;
};

}  // namespace listorama
