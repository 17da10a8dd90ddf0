// A menu command's check mark and enabled state, as the option interlocks and the
// settings file see them.
#pragma once

class QAction;

namespace listorama {

class MenuItem {
 public:
  virtual ~MenuItem() = default;
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

// A menu item backed by a QAction (made checkable by setting a check mark).
class ActionMenuItem final : public MenuItem {
 public:
  explicit ActionMenuItem(QAction& action) : action_(action) {}
  bool Checked() const override;
  void SetChecked(bool checked) override;
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;

 private:
  QAction& action_;
};

}  // namespace listorama
