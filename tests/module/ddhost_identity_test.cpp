// ddhost's identity commands against the built module, when ddhost is part of the build.
#ifdef TARN_DDHOST
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"

namespace {

// What ddhost prints, run as its own process (bounded to a minute).
std::string run(const std::vector<std::string>& args) {
  test_support::ChildProcess process(args);
  return process.readAll(std::chrono::minutes(1));
}

TEST(DdhostIdentity, InfoAsJsonCarriesEveryAnswer) {
  const auto info =
      nlohmann::json::parse(run({TARN_DDHOST, "info", "--json", "--module", TARN_DRIVER_MODULE}));
  EXPECT_EQ(info["module"], std::filesystem::canonical(TARN_DRIVER_MODULE).string());
  const auto& k = info["kernelInformation"];
  EXPECT_EQ(k["GetLocalVersion"], " 1.4.188.39");
  EXPECT_EQ(k["DeviceIcon"]["width"], 48);
  ASSERT_EQ(k["StdMenuEntry"].size(), 15u);  // -1 and 0 to 13
  EXPECT_EQ(k["StdMenuEntry"][0]["menuId"], -1);
  EXPECT_EQ(k["StdMenuEntry"][13]["menu"], "__TARN__connection_menu");
  EXPECT_EQ(info["version"]["strings"]["FileVersion"], "1.04.0188");
}

}  // namespace
#endif
