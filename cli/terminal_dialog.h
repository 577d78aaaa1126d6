#pragma once

#include <ostream>

#include "app/method_dialog.h"

namespace ddhost {

// A person at a terminal. Questions are written to `out` and answered on `input`, a line each:
// Enter acknowledges, a choice is its number or its text, a value is read by its question and
// asked again until it is accepted; a secret value is typed without echo. Ctrl-C cancels the
// question it interrupts (or, between questions, the next thing the run does); end of input
// cancels this question and every later one. While the dialog lives, Ctrl-C does not end the
// process.
class TerminalDialog final : public MethodDialog {
 public:
  TerminalDialog(int input, std::ostream& out);
  ~TerminalDialog() override;
  TerminalDialog(const TerminalDialog&) = delete;
  TerminalDialog& operator=(const TerminalDialog&) = delete;

  bool acknowledge(const std::string& method, const std::string& prompt) override;
  std::optional<int> choose(const std::string& method, const std::string& prompt,
                            const std::vector<std::string>& options) override;
  std::optional<Entered> enter(const std::string& method, const ValueQuestion& question) override;
  bool wait(const std::string& method, int seconds, const std::string& text) override;
  void show(const std::string& method, const std::string& text) override;
  bool takeCancel() override;
  bool showsDialogue() const override { return true; }

 private:
  enum class Read { Line, Cancelled, Closed };
  Read readLine(std::string& line, bool secret);
  // The answer line, or nothing when cancelled (told on the terminal).
  std::optional<std::string> answer(const std::string& ask, bool secret = false);

  int input_;
  std::ostream& out_;
  bool closed_ = false;
};

}  // namespace ddhost
