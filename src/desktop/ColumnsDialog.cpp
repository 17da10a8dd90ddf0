#include "desktop/ColumnsDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <utility>

namespace listorama {

ColumnsDialog::ColumnsDialog(ListingOptions& options, QWidget* mainWindow,
                             ScrollBarsSetter setScrollBars, std::int32_t fixedColumnCount)
    : FormDialog(mainWindow),
      FixedColumnCount(fixedColumnCount),
      options_(options),
      setScrollBars_(std::move(setScrollBars)) {
  setObjectName(QStringLiteral("SetColumns"));
  setWindowTitle(QStringLiteral("Set Columns:"));
  resize(388, 243);

  Label1 = Place(
      new QLabel(QStringLiteral("Please Select the number of columns to format the output to:"),
                 this),
      48, 16);
  Variable1 = Place(new QRadioButton(QStringLiteral("Variable"), this), 48, 48);
  Fixed1 = Place(new QRadioButton(QStringLiteral("Fixed:"), this), 48, 64);
  WordWrap1 = Place(new QCheckBox(QStringLiteral("Enable Wordwrap"), this), 200, 48);
  Padlines1 = Place(new QCheckBox(QStringLiteral("Pad lines"), this), 200, 72);

  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setRange(kMinFixedColumns, kMaxFixedColumns);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setTickInterval(4);
  TrackBar1->setGeometry(16, 96, 353, 32);

  Label2 = new QLabel(this);
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Tall enough for a number in the font that stands in for the form's: an empty label
  // measures less.
  Label2->setGeometry(24, 128, 337, Label2->fontMetrics().height());

  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setGeometry(48, 176, 113, 25);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Cancel->setGeometry(200, 176, 113, 25);
  for (QPushButton* b : {OK, Cancel}) b->setAutoDefault(false);
  SetKeyButtons(OK, Cancel);
  // The form font is asked for by name; a wider stand-in must not cut the question off.
  const int needed = Label1->geometry().right() + 2;
  if (needed > width()) resize(needed, height());

  // The state the form is made in, before any handler runs.
  Variable1->setChecked(true);
  TrackBar1->setEnabled(false);
  TrackBar1->hide();
  Label2->hide();

  // toggled(true) comes on a change of selection only, by a click or from code alike.
  connect(Variable1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnVariableColumns();
  });
  connect(Fixed1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnFixedColumns();
  });
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });

  FormCreate();
}

int ColumnsDialog::ShowModal() {
  FormCreate();
  return exec();
}

void ColumnsDialog::FormCreate() {
  Label2->setText(QString::number(FixedColumnCount));
  TrackBar1->setValue(FixedColumnCount);
  WordWrap1->setChecked(options_.wordwrap != 0);
  if (options_.varcols != 0) {
    Variable1->setChecked(true);
  } else {
    Fixed1->setChecked(true);
  }
  Padlines1->setChecked(options_.padlines != 0);
  CentreOverMainWindow(*this, MainWindow());
}

void ColumnsDialog::OnVariableColumns() {
  TrackBar1->setEnabled(false);
  TrackBar1->hide();
  Label2->hide();
}

void ColumnsDialog::OnFixedColumns() {
  TrackBar1->setEnabled(true);
  TrackBar1->show();
  Label2->show();
}

void ColumnsDialog::TrackBar1Change() {
  FixedColumnCount = TrackBar1->value();
  Label2->setText(QString::number(TrackBar1->value()));
}

void ColumnsDialog::OKClick() {
  const bool fixed = Fixed1->isChecked();
  const bool wrap = WordWrap1->isChecked();
  options_.column32 = fixed ? FixedColumnCount : 0;
  options_.wordwrap = wrap ? 1 : 0;
  if (setScrollBars_) setScrollBars_(!fixed);
  // Only a variable count without word wrap follows the viewer's width: with word wrap the
  // listing takes no line length at all.
  options_.resizemode = fixed || wrap ? 0 : 1;
  options_.varcols = fixed ? 0 : 1;
  options_.padlines = Padlines1->isChecked() ? 1 : 0;
  accept();
}

void ColumnsDialog::CancelClick() {
  reject();
}

ColumnsDialogState ColumnsDialog::ControlStates() const {
  ColumnsDialogState s;
  s.variableChecked = Variable1->isChecked();
  s.fixedChecked = Fixed1->isChecked();
  s.wordWrapChecked = WordWrap1->isChecked();
  s.wordWrapEnabled = WordWrap1->isEnabledTo(this);
  s.wordWrapVisible = !WordWrap1->isHidden();
  s.trackBarPosition = TrackBar1->value();
  s.trackBarEnabled = TrackBar1->isEnabledTo(this);
  s.trackBarVisible = !TrackBar1->isHidden();
  return s;
}

}  // namespace listorama
