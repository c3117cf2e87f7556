// CasusImprovisus: the exception thrown on an out-of-range table access.
// It carries one message text: the message, then the thrower's source file
// and line. Nothing in the program catches it; it ends the program through
// the terminate handler's fatal system message.
#pragma once

#include <exception>
#include <string>

class CasusImprovisus : public std::exception {
 public:
  explicit CasusImprovisus(std::string text) : text_(std::move(text)) {}
  CasusImprovisus(const CasusImprovisus&) = default;
  ~CasusImprovisus() override = default;
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// text, "\nFile: \"<file>\"\nLine: <line>".
CasusImprovisus MakeErrorText(const char* text, const char* sourceFile, int line);

#define THROW_CASUS(text) throw MakeErrorText((text), __FILE__, __LINE__)
