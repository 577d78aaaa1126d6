#pragma once

// The person in a method run: the questions a method's user-interface builtins ask and the
// answers they get. ddhost answers them on a terminal (terminal_dialog.h), from an answers file
// (answers_dialog.h) or unattended with the defaults; a browser page can answer them the same
// way. Every question names the method whose run asks it. A question blocks until answered.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/variant.h"

namespace ddhost {

// A value a person is asked for.
struct ValueQuestion {
  std::string prompt;
  std::string subject;  // "AO1 (meas_analog_value)"; "" for a local of the method
  std::string current;  // the value now as shown, with its unit ("" when there is none)
  std::string accepts;  // what may be entered: "a number from 3.8 to 21", "one of: FNU, NTU"
  bool secret = false;  // never echoed or shown back (the access code)
  // Reads a typed entry as the value; a refusal raises connection::InputError with the text
  // the person is shown.
  std::function<platform::Variant(const std::string& text)> read;
};

// An entered value: the text as typed and the value read from it. No value: the person left
// the value as it is (an unattended host).
struct Entered {
  std::string text;
  std::optional<platform::Variant> value;
};

class MethodDialog {
 public:
  virtual ~MethodDialog() = default;

  // true once acknowledged; false when cancelled.
  virtual bool acknowledge(const std::string& method, const std::string& prompt) = 0;
  // The 0-based position of the option picked; nothing when cancelled.
  virtual std::optional<int> choose(const std::string& method, const std::string& prompt,
                                    const std::vector<std::string>& options) = 0;
  // The value entered; nothing when cancelled.
  virtual std::optional<Entered> enter(const std::string& method,
                                       const ValueQuestion& question) = 0;
  // A text shown for `seconds` (a person waits that long; a script need not); false when
  // cancelled meanwhile. And a text that needs no answer.
  virtual bool wait(const std::string& method, int seconds, const std::string& text) = 0;
  virtual void show(const std::string& method, const std::string& text) = 0;

  // A cancel the person asked for outside a question (Ctrl-C while the host sent or waited);
  // taking it clears it.
  virtual bool takeCancel() { return false; }
  // Whether the dialog shows the questions and answers itself (a terminal does); a run's log
  // leaves them out then.
  virtual bool showsDialogue() const { return false; }
};

// Answers every question with the reference host's defaults: acknowledged, the last option (an
// unattended host ends a menu loop rather than repeat it), the value left as it is.
class UnattendedDialog final : public MethodDialog {
 public:
  bool acknowledge(const std::string&, const std::string&) override { return true; }
  std::optional<int> choose(const std::string&, const std::string&,
                            const std::vector<std::string>& options) override {
    return options.empty() ? 0 : static_cast<int>(options.size()) - 1;
  }
  std::optional<Entered> enter(const std::string&, const ValueQuestion&) override {
    return Entered{};
  }
  bool wait(const std::string&, int, const std::string&) override { return true; }
  void show(const std::string&, const std::string&) override {}
};

// Picks an option by what a person typed: its number (1-based, as the options are shown) or
// its text (letter case and surrounding blanks ignored). Nothing when it names none.
std::optional<int> optionNamed(const std::string& typed, const std::vector<std::string>& options);

}  // namespace ddhost
