#include "desktop/ColoursDialog.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <utility>

namespace listorama {
namespace {

QColor ToQColor(std::int32_t packed) {
  const Rgb c = UnpackColour(packed);
  return QColor(c.red, c.green, c.blue);
}

// A slider that shows when it has the focus: the style draws none on its own, so the
// keyboard user could not tell which of the three the arrows move.
class FocusSlider final : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QSlider::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void focusInEvent(QFocusEvent* event) override {
    QSlider::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QSlider::focusOutEvent(event);
    update();
  }
};

QSlider* MakeColourSlider(QWidget* parent, int top) {
  auto* slider = new FocusSlider(Qt::Horizontal, parent);
  slider->setRange(0, 255);
  slider->setSingleStep(1);
  slider->setTickPosition(QSlider::NoTicks);
  slider->setGeometry(80, top, 281, 20);  // groove level with its name
  return slider;
}

}  // namespace

ColourPanel::ColourPanel(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
  // Tab reaches it, a click does not take the focus from the sliders.
  setFocusPolicy(Qt::TabFocus);
}

void ColourPanel::SetColor(std::int32_t packed) {
  color_ = packed;
  update();
}

void ColourPanel::SetCurrent(bool current) {
  current_ = current;
  update();
}

void ColourPanel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      emit clicked(this);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      event->accept();
      emit arrowPressed(this, event->key());
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void ColourPanel::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void ColourPanel::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void ColourPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor fill = ToQColor(color_);
  painter.fillRect(rect(), fill);
  // Dark captions vanish on the dark panels; light text keeps them readable there.
  const int luma = (299 * fill.red() + 587 * fill.green() + 114 * fill.blue()) / 1000;
  painter.setPen(luma < 128 ? Qt::white : Qt::black);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, caption_);
  const QColor mark = luma < 128 ? Qt::white : Qt::black;
  if (current_) {
    // The panel the sliders edit: a frame of two pixels in the caption's colour.
    painter.setPen(QPen(mark, 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  if (hasFocus()) {
    painter.setPen(QPen(mark, 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
  }
}

void ColourPanel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

// A click is a press and a release of the left button over the panel.
void ColourPanel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click) emit clicked(this);
}

ColoursDialog::ColoursDialog(OutputPalette& palette, const MachineKind& machineKind,
                             QWidget* mainWindow, BackgroundSetter setViewerBackground)
    : FormDialog(mainWindow),
      palette_(palette),
      machineKind_(machineKind),
      setViewerBackground_(std::move(setViewerBackground)) {
  setObjectName(QStringLiteral("OpColour"));
  setWindowTitle(QStringLiteral("Output Colours:"));
  // A fixed border and a title bar without buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(562, 224);

  Label4 = Place(new QLabel(QStringLiteral("ZX Spectrum"), this), 208, 8);
  Label5 = Place(new QLabel(QStringLiteral("ZX81"), this), 504, 8);

  const char* const names[] = {"Black", "Blue", "Red",    "Magenta",
                               "Green", "Cyan", "Yellow", "White"};
  for (int k = 0; k < 16; ++k) {
    auto* panel = new ColourPanel(QString::fromLatin1(names[k % 8]), this);
    panel->setGeometry(16 + 56 * (k % 8), k < 8 ? 32 : 64, 57, 33);
    panels_[static_cast<std::size_t>(k)] = panel;
  }
  panels_[16] = new ColourPanel(QStringLiteral("Black"), this);
  panels_[16]->setGeometry(488, 32, 57, 33);
  panels_[17] = new ColourPanel(QStringLiteral("White"), this);
  panels_[17]->setGeometry(488, 64, 57, 33);

  Label1 = Place(new QLabel(QStringLiteral("Red"), this), 40, 120);
  Label2 = Place(new QLabel(QStringLiteral("Green"), this), 40, 152);
  Label3 = Place(new QLabel(QStringLiteral("Blue"), this), 40, 184);
  TbRed = MakeColourSlider(this, 120);
  TbGreen = MakeColourSlider(this, 152);
  TbBlue = MakeColourSlider(this, 184);
  // Wide enough for "255" so the text never needs a new size.
  LabelRed = Place(new QLabel(QStringLiteral("255"), this), 368, 120);
  LabelGreen = Place(new QLabel(QStringLiteral("255"), this), 368, 152);
  LabelBlue = Place(new QLabel(QStringLiteral("255"), this), 368, 184);

  OK1 = new QPushButton(QStringLiteral("OK"), this);
  OK1->setGeometry(448, 128, 97, 25);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Cancel->setGeometry(448, 168, 97, 25);
  for (QPushButton* b : {OK1, Cancel}) b->setAutoDefault(false);
  SetKeyButtons(OK1, Cancel);

  // Every panel in the tab order, in the order of the palette, then the sliders and buttons.
  for (std::size_t k = 0; k + 1 < panels_.size(); ++k) setTabOrder(panels_[k], panels_[k + 1]);
  setTabOrder(panels_.back(), TbRed);
  setTabOrder(TbRed, TbGreen);
  setTabOrder(TbGreen, TbBlue);
  setTabOrder(TbBlue, OK1);
  setTabOrder(OK1, Cancel);

  for (ColourPanel* panel : panels_) {
    connect(panel, &ColourPanel::clicked, this, &ColoursDialog::PanelClick);
    connect(panel, &ColourPanel::arrowPressed, this, &ColoursDialog::PanelArrow);
  }
  for (QSlider* slider : {TbRed, TbGreen, TbBlue}) {
    connect(slider, &QSlider::valueChanged, this, [this] { TbChange(); });
  }
  connect(OK1, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });

  Create();
}

void ColoursDialog::PanelArrow(ColourPanel* sender, int key) {
  const auto at = std::find(panels_.begin(), panels_.end(), sender);
  if (at == panels_.end()) return;
  // The panels as they lie: columns 0 to 7 the Spectrum's (1-8 above 9-16), column 8 the
  // ZX81's (17 above 18).
  const int index = static_cast<int>(at - panels_.begin());
  int row = index < 16 ? index / 8 : index - 16;
  int column = index < 16 ? index % 8 : 8;
  switch (key) {
    case Qt::Key_Left:
      column = std::max(column - 1, 0);
      break;
    case Qt::Key_Right:
      column = std::min(column + 1, 8);
      break;
    case Qt::Key_Up:
      row = 0;
      break;
    case Qt::Key_Down:
      row = 1;
      break;
    default:
      return;
  }
  ColourPanel* next = Panel(column == 8 ? 17 + row : row * 8 + column + 1);
  next->setFocus(Qt::OtherFocusReason);
  PanelClick(next);
}

int ColoursDialog::ShowModal() {
  Create();
  return exec();
}

void ColoursDialog::Create() {
  for (int k = 1; k <= kPaletteSize; ++k) Panel(k)->SetColor(PaletteColour(palette_, k));
  SetCurrentPanel(Panel(1));
  LoadTrackBars();
  if (setViewerBackground_) setViewerBackground_(PaperColour(palette_, machineKind_));
  CentreOverMainWindow(*this, MainWindow());
}

// One reading of the panel before any slider moves: the change events that the moves raise
// repaint the panel from the sliders, and end with the colour it had.
void ColoursDialog::LoadTrackBars() {
  const Rgb colour = UnpackColour(CurrentPanel->Color());
  TbRed->setValue(colour.red);
  TbGreen->setValue(colour.green);
  TbBlue->setValue(colour.blue);
  ShowPositions();
}

void ColoursDialog::ShowPositions() {
  LabelRed->setText(QString::number(TbRed->value()));
  LabelGreen->setText(QString::number(TbGreen->value()));
  LabelBlue->setText(QString::number(TbBlue->value()));
}

void ColoursDialog::PanelClick(ColourPanel* sender) {
  SetCurrentPanel(sender);
  LoadTrackBars();
}

void ColoursDialog::SetCurrentPanel(ColourPanel* panel) {
  if (CurrentPanel) CurrentPanel->SetCurrent(false);
  CurrentPanel = panel;
  CurrentPanel->SetCurrent(true);
}

void ColoursDialog::TbChange() {
  ShowPositions();
  CurrentPanel->SetColor(PackColour(TbRed->value(), TbGreen->value(), TbBlue->value()));
}

void ColoursDialog::OnOk() {
  for (int k = 1; k <= kPaletteSize; ++k) StorePaletteColour(palette_, k, Panel(k)->Color());
  if (setViewerBackground_) setViewerBackground_(PaperColour(palette_, machineKind_));
  accept();
}

void ColoursDialog::CancelClick() {
  reject();
}

}  // namespace listorama
