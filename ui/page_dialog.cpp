#include "ui/page_dialog.h"

#include <algorithm>
#include <utility>

#include "connection/errors.h"

namespace ddhost::ui {

PageDialog::PageDialog(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                       std::function<void()> changed)
    : lock_(lock), wake_(wake), changed_(std::move(changed)) {}

PageDialog::Open PageDialog::question(const char* kind, const std::string& method,
                                      const std::string& prompt) {
  Open open;
  open.kind = kind;
  open.method = method;
  open.prompt = prompt;
  return open;
}

bool PageDialog::unattended() {
  return abandoned_ && !cancel_;
}

PageDialog::Reply PageDialog::ask(Open open) {
  open.id = ++ids_;
  open_ = std::move(open);
  given_.reset();
  changed_();
  wake_.wait(lock_, [this] { return given_ || cancel_ || abandoned_; });
  open_.reset();
  changed_();
  Reply reply{std::exchange(given_, std::nullopt), false};
  if (!reply.given) reply.cancelled = std::exchange(cancel_, false);
  return reply;
}

bool PageDialog::acknowledge(const std::string& method, const std::string& prompt) {
  if (!unattended()) {
    const Reply reply = ask(question("acknowledge", method, prompt));
    if (reply.given || reply.cancelled) return !reply.cancelled;
  }
  return unattended_.acknowledge(method, prompt);
}

std::optional<int> PageDialog::choose(const std::string& method, const std::string& prompt,
                                      const std::vector<std::string>& options) {
  if (!unattended()) {
    Open open = question("choose", method, prompt);
    open.options = options;
    const Reply reply = ask(std::move(open));
    if (reply.given) return reply.given->choice;
    if (reply.cancelled) return std::nullopt;
  }
  return unattended_.choose(method, prompt, options);
}

std::optional<Entered> PageDialog::enter(const std::string& method, const ValueQuestion& question) {
  if (!unattended()) {
    Open open = this->question("enter", method, question.prompt);
    open.value = &question;
    const Reply reply = ask(std::move(open));
    if (reply.given) return reply.given->entered;
    if (reply.cancelled) return std::nullopt;
  }
  return unattended_.enter(method, question);
}

bool PageDialog::wait(const std::string& method, int seconds, const std::string& text) {
  if (unattended()) return unattended_.wait(method, seconds, text);
  open_ = question("wait", method, text);
  open_->id = ++ids_;
  open_->seconds = seconds;
  changed_();
  wake_.wait_for(lock_, std::chrono::seconds(std::max(seconds, 0)),
                 [this] { return cancel_ || abandoned_; });
  open_.reset();
  changed_();
  return !std::exchange(cancel_, false);
}

void PageDialog::show(const std::string&, const std::string&) {
  // The run's log holds what is shown; the page reads it from there.
  changed_();
}

bool PageDialog::takeCancel() {
  return std::exchange(cancel_, false);
}

Json PageDialog::question() const {
  if (!open_) return nullptr;
  Json out = {{"id", open_->id},
              {"kind", open_->kind},
              {"method", open_->method},
              {"prompt", open_->prompt}};
  if (open_->kind == "choose") out["options"] = open_->options;
  if (open_->kind == "wait") out["seconds"] = open_->seconds;
  if (open_->value) {
    out["subject"] = open_->value->subject;
    out["current"] = open_->value->secret ? "" : open_->value->current;
    out["accepts"] = open_->value->accepts;
    out["secret"] = open_->value->secret;
  }
  return out;
}

bool PageDialog::answer(int id, const Json& answer) {
  if (!open_ || open_->id != id || open_->kind == "wait") return false;
  Given given;
  if (open_->kind == "choose") {
    const auto choice = answer.find("choice");
    if (choice == answer.end() || !choice->is_number_integer() || *choice < 0 ||
        *choice >= static_cast<int>(open_->options.size()))
      throw connection::InputError("pick one of the " + std::to_string(open_->options.size()) +
                                   " options");
    given.choice = choice->get<int>();
  } else if (open_->kind == "enter") {
    const auto text = answer.find("text");
    if (text == answer.end() || !text->is_string()) throw connection::InputError("enter a value");
    const std::string typed = text->get<std::string>();
    given.entered = Entered{typed, open_->value->read(typed)};
  }
  given_ = std::move(given);
  wake_.notify_all();
  return true;
}

void PageDialog::cancel() {
  cancel_ = true;
  wake_.notify_all();
}

void PageDialog::abandon(bool aborting) {
  if (abandoned_) return;
  abandoned_ = true;
  if (!aborting) cancel();
  wake_.notify_all();
}

}  // namespace ddhost::ui
