/*
 * Asks the user one question in a modal dialog and hands back the typed answer as a string.
 * AskQuestion sets mode and question before exec, because showEvent reads the mode to decide
 * whether the two compare options appear. OK sends the typed text, the mode and the current option
 * letter to CheckQuestionAnswer; a refusal leaves the dialog open for another try, and an
 * acceptance stores the answer that the caller reads once exec returns.
 */
#include "fixer/ui/FrmQuestion.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "fixer/core/Messages.h"
#include "fixer/core/QuestionChecks.h"

namespace fixer {

FrmQuestion::FrmQuestion(Messages& messages, QWidget* parent) : QDialog(parent), messages_(messages) {
  setWindowTitle("Question");
  setModal(true);
  label_ = new QLabel(this);
  text_ = new QLineEdit(this);
  frame_ = new QGroupBox(this);
  options_[0] = new QRadioButton(frame_);
  options_[1] = new QRadioButton(frame_);
  auto* optionLayout = new QHBoxLayout(frame_);
  optionLayout->addWidget(options_[0]);
  optionLayout->addWidget(options_[1]);
  // Switching options fires toggled on both buttons, once off and once on; only the "on" signal
  // writes the letter, so the order of the two does not matter.
  connect(options_[0], &QRadioButton::toggled, this, [this](bool on) { if (on) option_ = 'P'; });
  connect(options_[1], &QRadioButton::toggled, this, [this](bool on) { if (on) option_ = 'G'; });

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok->setObjectName("Btn_Ok");
  cancel->setObjectName("Btn_Cancel");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &FrmQuestion::Ok);
  connect(cancel, &QPushButton::clicked, this, &FrmQuestion::Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(text_);
  layout->addWidget(frame_);
  layout->addWidget(buttons);
}

void FrmQuestion::SetQuestion(const QString& question) { label_->setText(question); }

void FrmQuestion::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen while its window state is normal.
  if (windowState() == Qt::WindowNoState) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
  }
  frame_->hide();
  text_->show();
  // The mode is compared with a C string, so kModeCompare must end in a zero byte.
  if (mode_ == kModeCompare.data()) {
    frame_->setTitle("Compare Group using");
    options_[0]->setText("Page No");
    options_[1]->setText("Group Id");
    options_[0]->setChecked(true);
    // Set directly as well, since setChecked emits no toggled signal when the button is already
    // checked.
    option_ = 'P';
    frame_->show();
  }
  text_->setFocus();
}

void FrmQuestion::Ok() {
  // The check gets a view into this array, so it needs a named variable that outlives the call.
  const QByteArray typed = text_->text().toLatin1();
  const QuestionCheck check =
      CheckQuestionAnswer(mode_.toStdString(), std::string_view(typed.constData(), typed.size()), option_);
  if (!check.accepted) {
    messages_.Show(check.answerOrMessage, "", Icon::Critical);
    return;
  }
  answer_ = check.answerOrMessage;
  accept();
}

void FrmQuestion::Cancel() {
  // Answer() must be empty after a cancel; only an accepted OK fills it.
  answer_.clear();
  reject();
}

std::string AskQuestion(Messages& messages, QWidget* parent, const QString& mode, const QString& question) {
  // A new dialog each time, so every question starts from its design state;
  // closing it by its window button rejects it with no answer.
  FrmQuestion dialog(messages, parent);
  dialog.SetMode(mode);
  dialog.SetQuestion(question);
  dialog.exec();
  return dialog.Answer();
}

}  // namespace fixer
