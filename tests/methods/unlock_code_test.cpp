/*
 * Tests platform::deviceUnlockCode and the meth_access_device body. deviceUnlockCode reads the
 * code from the environment variable named by kUnlockCodeSetting, falls back to kDefaultUnlockCode
 * when it is unset, and throws AutomationError on malformed text. UnlockSetting sets or clears
 * that variable for one scope and restores the earlier state afterwards, so cases in a loop and
 * later tests do not see each other's setting.
 */
#include "platform/unlock_code.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/automation_error.h"
#include "tests/methods/method_run.h"

namespace methods_test {
namespace {

using platform::Variant;

// Sets or clears the unlock-code setting for one test and restores the environment after it.
class UnlockSetting {
 public:
  explicit UnlockSetting(std::optional<std::string> value) {
    // The old value is saved before any change so the destructor can restore it; saved_ stays
    // empty when the variable was unset.
    if (const char* old = std::getenv(platform::kUnlockCodeSetting)) saved_ = old;
    if (value)
      ::setenv(platform::kUnlockCodeSetting, value->c_str(), 1);
    else
      ::unsetenv(platform::kUnlockCodeSetting);
  }
  ~UnlockSetting() {
    if (saved_)
      ::setenv(platform::kUnlockCodeSetting, saved_->c_str(), 1);
    else
      ::unsetenv(platform::kUnlockCodeSetting);
  }

 private:
  std::optional<std::string> saved_;
};

TEST(UnlockCode, ComesFromTheSettingOrTheDefault) {
  const struct {
    std::optional<std::string> setting;
    std::int32_t code;
  } cases[] = {
      {std::nullopt, platform::kDefaultUnlockCode}, {"1234", 1234}, {"0", 0}, {"65535", 65535}};
  for (const auto& c : cases) {
    UnlockSetting setting(c.setting);
    EXPECT_EQ(platform::deviceUnlockCode(), c.code) << c.setting.value_or("(unset)");
  }
}

TEST(UnlockCode, AMalformedSettingIsAnError) {
  // Empty, letters, negative, above 65535, trailing text, a leading space and a decimal point all
  // throw. With the good cases this fixes the accepted form as plain digits from 0 to 65535.
  for (const char* bad : {"", "abc", "-1", "65536", "12x", " 12", "1.5"}) {
    UnlockSetting setting{std::string(bad)};
    EXPECT_THROW(platform::deviceUnlockCode(), platform::AutomationError) << '"' << bad << '"';
  }
}

class UnlockSettingRun : public MethodRunTest {};

TEST_F(UnlockSettingRun, TheAccessMethodComparesAndWritesTheConfiguredCode) {
  UnlockSetting setting(std::string("4711"));
  // The first run enters the default code, which is refused because the setting is 4711. The
  // second enters 4711, and the body writes it to manu_alarm_enable_code.
  script().localValues = {{0, Variant::i4(platform::kDefaultUnlockCode)}, {0, Variant::i4(4711)}};

  const Lines refused = builtinCalls(run("meth_access_device"), {"Acknowledge", "AssignInt"});
  EXPECT_EQ(refused, (Lines{"CreateMethodContext(#, \"meth_access_device\")",
                            "Acknowledge(\"Wrong access code!|de|Falscher Zugangscode!\", [])"}));

  const Lines opened = builtinCalls(run("meth_access_device"), {"Acknowledge", "AssignInt"});
  EXPECT_EQ(opened, (Lines{"CreateMethodContext(#, \"meth_access_device\")",
                           "AssignInt(\"manu_alarm_enable_code\", 4711)"}));
}

}  // namespace
}  // namespace methods_test
