// The question dialog: one question, one typed answer, and in mode
// "Compare" the choice between comparing groups by page number or by group
// id.  The checks of the OK button are the core's; the dialog shows their
// message and stays open, or closes with the answer.  Closing the dialog by
// its window button is a Cancel.
#pragma once

#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace fixer {

class Messages;

class FrmQuestion : public QDialog {
  Q_OBJECT
 public:
  FrmQuestion(Messages& messages, QWidget* parent = nullptr);

  // The caller sets the mode and the question before it shows the dialog.
  void SetMode(const QString& mode) { mode_ = mode; }
  void SetQuestion(const QString& question);
  // The answer after the dialog has closed; empty after Cancel.
  const std::string& Answer() const { return answer_; }

  QLineEdit* QuestionTxt() const { return text_; }
  QRadioButton* Option(int index) const { return options_[index]; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Ok();
  void Cancel();

  Messages& messages_;
  QString mode_;
  char option_ = 'P';
  std::string answer_;
  QLabel* label_;
  QLineEdit* text_;
  QGroupBox* frame_;
  QRadioButton* options_[2];
};

// Shows the dialog modally in `mode` with `question` over `parent` and gives
// its answer.
std::string AskQuestion(Messages& messages, QWidget* parent, const QString& mode, const QString& question);

}  // namespace fixer
