#include "platform/module_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/class_registry.h"

namespace platform {
namespace {

std::int32_t errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

TEST(LoadedModule, FailuresNameTheirCause) {
  EXPECT_EQ(errorOf([] { LoadedModule("/nonexistent/TARNQLX_D11950204.so"); }),
            error::kFileNotFound);

  const std::string text =
      ::testing::TempDir() + "/not_a_module_" + std::to_string(::getpid()) + ".so";
  std::ofstream(text) << "plain text";
  EXPECT_EQ(errorOf([&] { LoadedModule{text}; }), error::kModuleNotFound);
  std::remove(text.c_str());

  // The runtime library is a loadable shared object without the four exports.
  const std::string runtime = modulePathOf(&ClassRegistry::process());
  try {
    LoadedModule{runtime};
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), error::kProcNotFound);
    EXPECT_NE(e.description().find("DllRegisterServer"), std::string::npos) << e.description();
  }
}

TEST(ModuleLocks, CountPerModule) {
  const char a = 0, b = 0;
  lockModule(&a);
  lockModule(&a);
  lockModule(&b);
  unlockModule(&a);
  EXPECT_EQ(moduleLocks(&a), 1);
  EXPECT_EQ(moduleLocks(&b), 1);
  unlockModule(&a);
  unlockModule(&a);  // one unlock too many does not go below zero
  EXPECT_EQ(moduleLocks(&a), 0);
  lockModule(&a);
  EXPECT_EQ(moduleLocks(&a), 1);
  unlockModule(&a);
  unlockModule(&b);
}

}  // namespace
}  // namespace platform
