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

}  // namespace fixer
