#include "platform/guid.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform {
namespace {

TEST(Guid, TextAndMemoryLayout) {
  struct Case {
    const char* text;
    std::array<std::uint8_t, 16> bytes;
  };
  // The first three fields are stored little-endian, the last eight bytes as written.
  const Case cases[] = {
      {"{A43B424C-D43A-4A34-8D08-5FEDFB20E029}",
       {0x4C, 0x42, 0x3B, 0xA4, 0x3A, 0xD4, 0x34, 0x4A, 0x8D, 0x08, 0x5F, 0xED, 0xFB, 0x20, 0xE0,
        0x29}},
      {"{B0066D37-33EA-4564-A361-E036B760EDA9}",
       {0x37, 0x6D, 0x06, 0xB0, 0xEA, 0x33, 0x64, 0x45, 0xA3, 0x61, 0xE0, 0x36, 0xB7, 0x60, 0xED,
        0xA9}},
      {"{00000000-0000-0000-0000-000000000000}", {}},
  };
  for (const auto& c : cases) {
    const Guid id = Guid::parse(c.text);
    EXPECT_EQ(id.toString(), c.text);
    EXPECT_EQ(id.bytes(), c.bytes) << c.text;
    EXPECT_EQ(Guid::fromBytes(c.bytes), id) << c.text;
  }
}

TEST(Guid, ParseAcceptsLowerCaseAndNoBracesRejectsTheMalformed) {
  EXPECT_EQ(Guid::parse("a43b424c-d43a-4a34-8d08-5fedfb20e029").toString(),
            "{A43B424C-D43A-4A34-8D08-5FEDFB20E029}");
  for (const char* bad :
       {"", "{}", "{A43B424C-D43A-4A34-8D08-5FEDFB20E029", "A43B424C-D43A-4A34-8D08-5FEDFB20E02",
        "A43B424C+D43A-4A34-8D08-5FEDFB20E029", "G43B424C-D43A-4A34-8D08-5FEDFB20E029"})
    EXPECT_THROW(Guid::parse(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace platform
