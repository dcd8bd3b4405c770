// The core's messages as message boxes of the window: one box per message,
// with its text, caption and icon and an OK button.
#pragma once

#include <QPointer>
#include <QWidget>

#include "fixer/core/Messages.h"

namespace fixer {

class QtMessages : public Messages {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  void Show(std::string_view text, std::string_view caption, Icon icon) override;

 private:
  QPointer<QWidget> parent_;
};

// The messages of a process run: standard error until the window's toolkit
// runs, message boxes from then on.  The modes with a window (interactive and
// active) start the toolkit before the start-up, so that the user sees its
// messages (a missing database, a read-only one, a failed opening); the
// automatic run never does.
class StartMessages : public Messages {
 public:
  void Show(std::string_view text, std::string_view caption, Icon icon) override;
  // Message boxes from now on, owned by `window` (none: boxes of their own).
  void UseBoxes(QWidget* window);

 private:
  StderrMessages stderr_;
  QtMessages boxes_;
  bool useBoxes_ = false;
};

}  // namespace fixer
