// `ddhost frame`: labelled request frames and decoded replies.

#include <gtest/gtest.h>

#include <sstream>

#include "app/errors.h"
#include "cli/frame.h"

namespace {

struct FrameRun {
  int code;
  std::string out;
  std::string err;
};

FrameRun frame(ddhost::FrameOptions options, ddhost::ValueOptions values = {}) {
  ddhost::ModuleOptions module;
  module.module = TARN_DRIVER_MODULE;
  std::ostringstream out, err;
  const int code = ddhost::runFrame(module, values, options, out, err);
  return {code, out.str(), err.str()};
}

TEST(FrameCommand, LabelsEveryFieldOfARequest) {
  const FrameRun run = frame({"18", std::nullopt, std::nullopt, std::nullopt});
  ASSERT_EQ(run.code, ddhost::kExitOk) << run.err;
  EXPECT_EQ(run.out,
            "write_tag_descriptor_date: command 18, transaction 0, request\n"
            "  82 91 95 04 A3 F1 12 15 51 54 82 B7 1C 31 24 E3 05 52 05 15 48 22 44 25 46 60 0F "
            "03 7C 17\n"
            "  delimiter     82                            request, long address\n"
            "  address       91 95 04 A3 F1                primary master, manufacturer id 17 "
            "(low 6 bits), device type 149, device id 304113\n"
            "  command       12                            18\n"
            "  byte count    15                            21 data bytes\n"
            "  data 0-5      51 54 82 B7 1C 31             tag = \"TURB-101\"\n"
            "  data 6-17     24 E3 05 52 05 15 48 22 44 25 46 60 descriptor = \"INLET TURBIDITY\"\n"
            "  data 18-20    0F 03 7C                      date = \"15/03/2024\"\n"
            "  check byte    17\n");
}

TEST(FrameCommand, DecodesAReplyWithItsResponseText) {
  ddhost::FrameOptions options{"read_pv", std::nullopt, std::nullopt,
                               "FF FF 86 91 95 04 A3 F1 01 07 08 40 F6 41 47 85 1F F0"};
  const FrameRun run = frame(options);
  ASSERT_EQ(run.code, ddhost::kExitOk) << run.err;
  EXPECT_NE(run.out.find("data 1        40                            device_status = 64 "
                         "(configuration changed)"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("meas_value_units = 246 (FNU)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("manu_meas_value_main = 12.4700003"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("response: 8 Update fail"), std::string::npos) << run.out;
}

TEST(FrameCommand, RefusesWhatItCannotUse) {
  ddhost::ValueOptions empty;
  empty.noDefaults = true;
  EXPECT_THROW(frame({"13", std::nullopt, std::nullopt, std::nullopt}, empty), ddhost::UsageError);
  EXPECT_EQ(frame({"13", std::nullopt, 2, std::nullopt}, empty).code, ddhost::kExitOk);
  for (const auto& [command, says] : std::vector<std::pair<std::string, std::string>>{
           {"read_everything", "no command named \"read_everything\"; closest commands: "},
           {"write_tag_descriptr_date",
            "no command named \"write_tag_descriptr_date\"; closest commands: "
            "write_tag_descriptor_date"},
           {"99", "no command '99' in the description"},
       }) {
    try {
      frame({command, std::nullopt, std::nullopt, std::nullopt});
      ADD_FAILURE() << command;
    } catch (const ddhost::UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(frame({"1", std::nullopt, std::nullopt, std::string("86 9")}), ddhost::UsageError);
  EXPECT_THROW(frame({"144", 13, std::nullopt, std::nullopt}), ddhost::UsageError);
  const FrameRun corrupt = frame({"1", std::nullopt, std::nullopt,
                                  std::string("86 91 95 04 A3 F1 01 07 08 40 F6 41 47 85 1F 00")});
  EXPECT_EQ(corrupt.code, ddhost::kExitFailure);
  EXPECT_NE(corrupt.err.find("check byte"), std::string::npos) << corrupt.err;
}

}  // namespace
