/*
 * Turns the core's messages into modal message boxes, and lets a process start on standard error
 * and change over once a toolkit runs. Show returns only after the user has closed the box, so the
 * calling code waits for it.
 */
#include "fixer/ui/QtMessages.h"

#include <QMessageBox>

namespace fixer {

void QtMessages::Show(std::string_view text, std::string_view caption, Icon icon) {
  QMessageBox::Icon shown = QMessageBox::NoIcon;
  switch (icon) {
    case Icon::None: shown = QMessageBox::NoIcon; break;
    case Icon::Information: shown = QMessageBox::Information; break;
    case Icon::Exclamation: shown = QMessageBox::Warning; break;
    case Icon::Critical: shown = QMessageBox::Critical; break;
  }
  // A box without a caption carries the tool's name, as message boxes do.
  const QString title = caption.empty() ? QStringLiteral("MVTFixV7") : QString::fromUtf8(caption.data(), caption.size());
  // Text and caption are views that need not end in a zero, hence the explicit lengths.
  QMessageBox box(shown, title, QString::fromUtf8(text.data(), static_cast<int>(text.size())), QMessageBox::Ok,
                  parent_);
  box.exec();
}

void StartMessages::Show(std::string_view text, std::string_view caption, Icon icon) {
  if (useBoxes_)
    boxes_.Show(text, caption, icon);
  else
    stderr_.Show(text, caption, icon);
}

// May be called again, first with null and later with the window; each call only replaces the
// parent of later boxes.
void StartMessages::UseBoxes(QWidget* window) {
  boxes_.SetParent(window);
  useBoxes_ = true;
}

}  // namespace fixer
