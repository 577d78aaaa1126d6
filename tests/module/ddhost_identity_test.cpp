// ddhost's identity commands against the built module, when ddhost is part of the build.
#ifdef TARN_DDHOST
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace {

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
  ::pclose(pipe);
  return output;
}

TEST(DdhostIdentity, InfoAsJsonCarriesEveryAnswer) {
  const auto info = nlohmann::json::parse(
      run(std::string(TARN_DDHOST) + " info --json --module '" TARN_DRIVER_MODULE "'"));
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
