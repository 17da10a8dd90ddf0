// The output colours dialog (form OpColour): edits the 18 palette entries with three
// sliders. OK stores the panels' colours into the palette; Cancel drops them. The caller
// refreshes the listing after it closes, whichever button was used.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "desktop/DialogSupport.h"
#include "engine/ListingTypes.h"

class QLabel;
class QPushButton;
class QSlider;

namespace listorama {

// A flat panel showing one packed colour (red in the low byte) behind its caption.
class ColourPanel : public QWidget {
  Q_OBJECT

 public:
  ColourPanel(const QString& caption, QWidget* parent);

  std::int32_t Color() const { return color_; }
  void SetColor(std::int32_t packed);
  QString Caption() const { return caption_; }
  // The panel whose colour the sliders edit, marked with a frame.
  bool IsCurrent() const { return current_; }
  void SetCurrent(bool current);

 signals:
  void clicked(ColourPanel* panel);
  // An arrow key (Qt::Key_Left ... Qt::Key_Down) pressed on the panel.
  void arrowPressed(ColourPanel* panel, int key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Space and Enter select the panel as a click does; the arrows go to a neighbour.
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString caption_;
  std::int32_t color_ = 0;
  bool pressed_ = false;
  bool current_ = false;
};

class ColoursDialog : public FormDialog {
  Q_OBJECT

 public:
  // Sets the viewer's background to a packed colour.
  using BackgroundSetter = std::function<void(std::int32_t packedColour)>;

  // `palette` and `machineKind` (read for the paper colour) must outlive the dialog;
  // `mainWindow` (parent, centred over) may be null. Runs Create, as creating the form
  // does, which already paints the viewer with the paper colour.
  ColoursDialog(OutputPalette& palette, const MachineKind& machineKind, QWidget* mainWindow,
                BackgroundSetter setViewerBackground);

  // Runs Create, then shows the dialog modally; returns QDialog's result code.
  int ShowModal();

  // Event handlers.
  void Create();  // panels from the palette, Panel1 current, viewer paper, centring
  void PanelClick(ColourPanel* sender);
  void TbChange();
  void OnOk();
  void CancelClick();

  // Panel k (1 to 18) stands for palette entry k.
  ColourPanel* Panel(int k) const { return panels_.at(static_cast<std::size_t>(k - 1)); }

  // The panel whose colour the sliders show and edit.
  ColourPanel* CurrentPanel = nullptr;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QSlider* TbRed;
  QSlider* TbGreen;
  QSlider* TbBlue;
  QLabel* LabelRed;
  QLabel* LabelGreen;
  QLabel* LabelBlue;
  QPushButton* OK1;
  QPushButton* Cancel;

 private:
  // The arrows on a panel: the neighbour in that direction takes the focus and is selected.
  void PanelArrow(ColourPanel* sender, int key);
  // `panel` becomes CurrentPanel and shows the mark, the previous one loses it.
  void SetCurrentPanel(ColourPanel* panel);
  // The sliders from CurrentPanel, then their numbers.
  void LoadTrackBars();
  // The three number labels from the sliders' positions.
  void ShowPositions();

  OutputPalette& palette_;
  const MachineKind& machineKind_;
  BackgroundSetter setViewerBackground_;
  std::array<ColourPanel*, kPaletteSize> panels_{};
};

}  // namespace listorama
