// The question dialog as the tool's core sees it: a question asked in one of
// the dialog's modes, answered with a text, or with nothing after Cancel.
// The window's dialog implements it; tests answer with a stand-in.
#pragma once

#include <string>
#include <string_view>

namespace fixer {

class Question {
 public:
  virtual ~Question() = default;
  // The answer; empty when the user cancelled.  In mode "FTP" the dialog
  // takes nine decimal digits only.
  virtual std::string Ask(std::string_view mode, std::string_view question) = 0;
};

}  // namespace fixer
