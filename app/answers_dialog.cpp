#include "app/answers_dialog.h"

#include <nlohmann/json.hpp>

#include "app/errors.h"
#include "app/text_files.h"
#include "connection/errors.h"

namespace ddhost {
namespace {

constexpr std::string_view kAcknowledge = "acknowledge";
constexpr std::string_view kCancel = "cancel";

std::string quotedPrompt(const std::string& prompt) {
  return "\"" + prompt + "\"";
}

}  // namespace

std::vector<Answer> parseAnswers(std::string_view json, std::string_view origin) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(json);
  } catch (const nlohmann::json::parse_error& e) {
    throw UsageError(std::string(origin) + ": not valid JSON at " + plainJsonError(e.what()));
  }
  if (!document.is_array())
    throw UsageError(std::string(origin) +
                     ": expected a JSON list of answers (strings or numbers)");
  std::vector<Answer> answers;
  for (std::size_t i = 0; i < document.size(); ++i) {
    const nlohmann::json& answer = document[i];
    if (answer.is_string())
      answers.push_back({answer.get<std::string>(), false});
    else if (answer.is_number())
      answers.push_back({answer.dump(), true});
    else
      throw UsageError(std::string(origin) + ": answer " + std::to_string(i + 1) +
                       " is neither a string nor a number");
  }
  return answers;
}

std::vector<Answer> loadAnswers(const std::string& path) {
  return parseAnswers(readTextFile(path, "answers file"), path);
}

std::string AnswersDialog::unused() const {
  std::string text;
  for (std::size_t i = next_; i < answers_.size(); ++i)
    text += (text.empty() ? "" : ", ") +
            (answers_[i].number ? answers_[i].text : "\"" + answers_[i].text + "\"");
  return text;
}

AnswersDialog::AnswersDialog(std::vector<Answer> answers, std::string origin)
    : answers_(std::move(answers)), origin_(std::move(origin)) {}

void AnswersDialog::misfit(const std::string& method, const std::string& prompt,
                           const std::string& why) const {
  throw UsageError(origin_ + ": answer " + std::to_string(next_) + " does not fit the prompt " +
                   quotedPrompt(prompt) + " of " + method + ": " + why);
}

const Answer& AnswersDialog::take(const std::string& method, const std::string& prompt,
                                  const char* kind) {
  if (next_ >= answers_.size())
    throw UsageError(origin_ + ": no answer left for the prompt " + quotedPrompt(prompt) + " of " +
                     method + " (" + kind + ")");
  return answers_[next_++];
}

bool AnswersDialog::acknowledge(const std::string& method, const std::string& prompt) {
  const Answer& answer = take(method, prompt, "acknowledge");
  if (!answer.number && answer.text == kAcknowledge) return true;
  if (!answer.number && answer.text == kCancel) return false;
  misfit(method, prompt, "\"" + answer.text + "\" where \"acknowledge\" or \"cancel\" is asked");
}

std::optional<int> AnswersDialog::choose(const std::string& method, const std::string& prompt,
                                         const std::vector<std::string>& options) {
  const Answer& answer = take(method, prompt, "choice");
  if (!answer.number && answer.text == kCancel) return std::nullopt;
  if (std::optional<int> picked = optionNamed(answer.text, options)) return picked;
  std::string list;
  for (std::size_t i = 0; i < options.size(); ++i)
    list += (i ? ", " : "") + std::to_string(i + 1) + " " + options[i];
  misfit(method, prompt, "\"" + answer.text + "\" is none of the options (" + list + ")");
}

std::optional<Entered> AnswersDialog::enter(const std::string& method,
                                            const ValueQuestion& question) {
  const Answer& answer = take(method, question.prompt, "value");
  if (!answer.number && answer.text == kCancel) return std::nullopt;
  try {
    return Entered{answer.text, question.read(answer.text)};
  } catch (const connection::InputError& e) {
    misfit(method, question.prompt, e.what());
  }
}

}  // namespace ddhost
