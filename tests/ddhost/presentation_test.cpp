// What ddhost shows people: the menu tree's marks and names, control characters kept off the
// terminal, and the help.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/support/ddhost_run.h"

namespace {

using ddhost_test::ddhost;
using ddhost_test::kModule;
using ddhost_test::Result;
using ddhost_test::valuesFile;

// Control characters in a value reach the terminal escaped, as in dump's output; nothing of
// the tree is lost to them.
TEST(DdhostMenu, ControlCharactersInValuesAreEscaped) {
  const std::string values =
      valuesFile("controls", R"({"tag": "A\u001b[31mB\nC\u0000D\u007fE\u009bF\"G\\"})");
  Result run = ddhost({"menu", "--module", kModule, "--values", values});
  ASSERT_EQ(run.code, 0) << run.err;
  for (char c : run.out)
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
  EXPECT_EQ(run.out.find("\x7f"), std::string::npos);
  EXPECT_EQ(run.out.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(run.out.find(R"(Tag = "A\u001b[31mB\nC\u0000D\u007fE\u009bF\"G\\" [display])"),
            std::string::npos)
      << run.out;
  Result plain = ddhost({"menu", "--module", kModule});
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'),
            std::count(plain.out.begin(), plain.out.end(), '\n'));
}

// The marks are explained under the tree; --names tells repeated labels apart.
TEST(DdhostMenu, LegendAndNames) {
  const std::string legend =
      "\nMarks: [display] a value to keep an eye on (the description puts it in view in this "
      "menu), [read-only] not editable from this menu, [action] starts a method, (invalid) not "
      "valid with the current values.\n";
  Result run = ddhost({"menu", "--module", kModule});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with(legend)) << run.out.substr(run.out.size() - 300);
  EXPECT_NE(run.out.find("      Low value = 0.00 FNU\n"), std::string::npos);

  Result named = ddhost({"menu", "--names", "--module", kModule});
  ASSERT_EQ(named.code, 0) << named.err;
  EXPECT_TRUE(named.out.ends_with(legend));
  for (const char* line : {"    Tag (tag) = \"TURB-101\" [display]\n",
                           "      Low value (manu_output_lin_low_meas) = 0.00 FNU\n",
                           "      Low value (manu_output_lin_low_temp) = 0.0 degC  (invalid)\n",
                           "        NTU (meth_manu_mode_NTU) [action]\n"})
    EXPECT_NE(named.out.find(line), std::string::npos) << line << "\n" << named.out;
}

// The first line says whose values the tree shows; every value with a unit shows it, the unit
// of a unit relation too; whole numbers never turn into scientific notation.
TEST(DdhostMenu, WhereTheValuesComeFromTheirUnitsAndWholeNumbers) {
  const std::string values = valuesFile("ntu", R"({"meas_value_units": 244, "tag": "TURB-7"})");
  struct Case {
    std::vector<std::string> args;
    std::string first;
  };
  const Case cases[] = {
      {{"menu"},
       "Values: the built-in example device, not connected to a device (tag \"TURB-101\")\n\n"},
      {{"menu", "--values", values},
       "Values: " + values +
           " laid over the built-in example device, not connected to a device (tag "
           "\"TURB-7\")\n\n"},
      {{"menu", "--values", values, "--no-defaults"},
       "Values: " + values + " alone, not connected to a device (tag \"TURB-7\")\n\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--module", kModule});
    Result run = ddhost(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(c.first)) << run.out.substr(0, 200);
  }
  Result run = ddhost({"menu", "--module", kModule, "--values", values});
  for (const char* line : {"      Meas.value = 12.47 NTU [display]\n",  // through its unit relation
                           "      Real PV = 12.47 NTU\n", "      Clean.time = 15 s\n",
                           "    Final asmbly num = 2311040\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_EQ(run.out.find("E+"), std::string::npos);
}

TEST(DdhostHelp, TheHelpSaysWhatPeopleNeedToKnow) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {{"--help"},
       {"Exit codes: 0 success; 1 the operation failed", "2 bad usage", "--verbose", "--version"}},
      {{"dump", "--help"}, {"Exit codes: 0 success"}},
      {{"register", "--help"},
       {"Server registry: /", "TARN_SERVER_REGISTRY", "Exit codes: 0 success"}},
      {{"unregister", "--help"}, {"Server registry: /", "no longer exists"}},
      {{"menu", "--help"}, {"--names"}},
  };
  for (const Case& c : cases) {
    Result run = ddhost(c.args);
    EXPECT_EQ(run.code, 0) << c.args[0];
    for (const std::string& word : c.words)
      EXPECT_NE(run.out.find(word), std::string::npos) << word << "\n" << run.out;
  }
  Result version = ddhost({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("ddhost [0-9]+(\\.[0-9]+)*\n")))
      << version.out;
}

}  // namespace
