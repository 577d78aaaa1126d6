#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/method_dialog.h"

namespace ddhost {

// One answer of an answers file: a JSON string or number, as written.
struct Answer {
  std::string text;
  bool number = false;  // written as a JSON number
};

// An answers file: a JSON list of answers consumed in order by the questions of a run (and of
// the abort methods it starts):
// - an acknowledgement takes "acknowledge";
// - a choice takes the option's number as shown (1 for the first) or its text;
// - a value entry takes the value, as a string or a number;
// - any question takes "cancel", the person's cancel.
// Waiting prompts and response texts take no answer. Raises UsageError for a file that cannot
// be read or is not such a list.
std::vector<Answer> loadAnswers(const std::string& path);
std::vector<Answer> parseAnswers(std::string_view json, std::string_view origin);

// Answers the questions from a list. Running out of answers, or an answer that does not fit
// its question, raises UsageError naming the question; the run ends with it.
class AnswersDialog final : public MethodDialog {
 public:
  AnswersDialog(std::vector<Answer> answers, std::string origin);

  bool acknowledge(const std::string& method, const std::string& prompt) override;
  std::optional<int> choose(const std::string& method, const std::string& prompt,
                            const std::vector<std::string>& options) override;
  std::optional<Entered> enter(const std::string& method, const ValueQuestion& question) override;
  bool wait(const std::string&, int, const std::string&) override { return true; }
  void show(const std::string&, const std::string&) override {}

  // Answers not used yet.
  std::size_t left() const { return answers_.size() - next_; }
  // Those answers as written: "\"End\"", "4".
  std::string unused() const;

 private:
  const Answer& take(const std::string& method, const std::string& prompt, const char* kind);
  [[noreturn]] void misfit(const std::string& method, const std::string& prompt,
                           const std::string& why) const;

  std::vector<Answer> answers_;
  std::string origin_;
  std::size_t next_ = 0;
};

}  // namespace ddhost
