#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/describe.h"
#include "app/method_dialog.h"

// The person of a method run started from the page: each question waits for the page that
// started the run to answer it. The run's thread asks with the service's lock held, which the
// wait gives up, so that every page keeps being answered meanwhile.
namespace ddhost::ui {

class PageDialog final : public MethodDialog {
 public:
  // `lock` is the run thread's hold of the service's mutex; `changed` is called (lock held)
  // whenever what the page shows of the run changes.
  PageDialog(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
             std::function<void()> changed);

  bool acknowledge(const std::string& method, const std::string& prompt) override;
  std::optional<int> choose(const std::string& method, const std::string& prompt,
                            const std::vector<std::string>& options) override;
  std::optional<Entered> enter(const std::string& method, const ValueQuestion& question) override;
  bool wait(const std::string& method, int seconds, const std::string& text) override;
  void show(const std::string& method, const std::string& text) override;
  bool takeCancel() override;

  // The open question as the page shows it ({"id", "kind", "prompt", ...}), or null.
  Json question() const;
  // The page's answer to question `id` (lock held): {} acknowledges, {"choice": n} picks,
  // {"text": "..."} enters (read and checked now: InputError keeps the question open).
  // false when `id` is not the open question.
  bool answer(int id, const Json& answer);
  // The person's abort: the open question is cancelled, or the next send sees it.
  void cancel();
  // Nobody is left to answer (the page is gone, the server stops): the run is cancelled once
  // (unless `aborting` already), and whatever its abort methods ask then is answered
  // unattended, so that they still put the device back (a fixed loop current released).
  void abandon(bool aborting = false);
  bool abandoned() const { return abandoned_; }

 private:
  struct Open {
    int id = 0;
    std::string kind;  // "acknowledge", "choose", "enter", "wait"
    std::string method;
    std::string prompt;
    std::vector<std::string> options;
    const ValueQuestion* value = nullptr;
    int seconds = 0;
  };
  struct Given {
    int choice = 0;
    std::optional<Entered> entered;
  };
  // The page's answer, its cancel, or neither: the page is gone, answer unattended.
  struct Reply {
    std::optional<Given> given;
    bool cancelled = false;
  };
  static Open question(const char* kind, const std::string& method, const std::string& prompt);
  // Posts the question and waits for its answer.
  Reply ask(Open open);
  // Whether the questions go unattended now: abandoned, and its one cancel delivered.
  bool unattended();

  std::unique_lock<std::mutex>& lock_;
  std::condition_variable& wake_;
  std::function<void()> changed_;
  std::optional<Open> open_;
  std::optional<Given> given_;
  bool cancel_ = false;
  bool abandoned_ = false;
  int ids_ = 0;
  UnattendedDialog unattended_;
};

}  // namespace ddhost::ui
