#include "methods/binary_shift.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/automation_error.h"

namespace {

using methods::BinaryShift::LShift;
using methods::BinaryShift::RShift;
using platform::Variant;

enum class Type { UI1, I2, I4 };

int width(Type type) {
  return type == Type::UI1 ? 8 : type == Type::I2 ? 16 : 32;
}

Variant make(Type type, std::int64_t value) {
  switch (type) {
    case Type::UI1:
      return Variant::ui1(static_cast<std::uint8_t>(value));
    case Type::I2:
      return Variant::i2(static_cast<std::int16_t>(value));
    case Type::I4:
      return Variant::i4(static_cast<std::int32_t>(value));
  }
  return {};
}

// Reference: the value's bit pattern as a number below 2^w, multiplied or divided by 2^count,
// reduced modulo 2^w and read back in the value's type.
std::int64_t expected(Type type, std::int64_t value, std::int64_t count, bool left) {
  if (count < 0) {
    count = -count;
    left = !left;
  }
  const int w = width(type);
  const std::uint64_t modulus = std::uint64_t{1} << w;
  const std::uint64_t pattern = static_cast<std::uint64_t>(value) % modulus;
  std::uint64_t result = 0;
  if (count < w) {
    const std::uint64_t factor = std::uint64_t{1} << count;
    result = left ? pattern * factor % modulus : pattern / factor;
  }
  std::int64_t signedResult = static_cast<std::int64_t>(result);
  if (type != Type::UI1 && result >= modulus / 2)
    signedResult -= static_cast<std::int64_t>(modulus);
  return signedResult;
}

std::int64_t held(const Variant& v) {
  switch (v.type()) {
    case platform::VarType::UI1:
      return v.asUI1();
    case platform::VarType::I2:
      return v.asI2();
    case platform::VarType::I4:
      return v.asI4();
    default:
      return std::numeric_limits<std::int64_t>::min();
  }
}

// Checks both shifts of every value for every count; stops at the first mismatch.
void checkAll(Type type, const std::vector<std::int64_t>& values,
              const std::vector<std::int32_t>& counts) {
  for (std::int64_t value : values) {
    const Variant v = make(type, value);
    for (std::int32_t count : counts) {
      for (bool left : {true, false}) {
        const Variant actual = left ? LShift(v, count) : RShift(v, count);
        const std::int64_t want = expected(type, value, count, left);
        if (actual.type() != v.type() || held(actual) != want) {
          ADD_FAILURE() << (left ? "LShift(" : "RShift(") << v.describe() << ", " << count
                        << ") = " << actual.describe() << ", expected " << want;
          return;
        }
      }
    }
  }
}

std::vector<std::int32_t> countsAround(int w) {
  std::vector<std::int32_t> counts;
  for (int c = -w - 1; c <= w + 1; ++c) counts.push_back(c);
  for (std::int32_t c : {100, -100, std::numeric_limits<std::int32_t>::max(),
                         std::numeric_limits<std::int32_t>::min()})
    counts.push_back(c);
  return counts;
}

std::vector<std::int64_t> range(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> values;
  for (std::int64_t v = from; v <= to; ++v) values.push_back(v);
  return values;
}

TEST(BinaryShift, EveryByteValueMatchesTheLogicalShiftOfItsBits) {
  checkAll(Type::UI1, range(0, 255), countsAround(8));
}

TEST(BinaryShift, EverySixteenBitValueMatchesTheLogicalShiftOfItsBits) {
  checkAll(Type::I2, range(-32768, 32767), countsAround(16));
}

TEST(BinaryShift, SampledThirtyTwoBitValuesMatchTheLogicalShiftOfTheirBits) {
  std::vector<std::int64_t> values = {0,          1,           -1,         2,
                                      -2,         0x40000000,  0x7FFFFFFF, -0x7FFFFFFF - 1,
                                      0x12345678, -0x12345678, 0x55555555, -0x55555556};
  std::uint32_t x = 0x9E3779B9;  // fixed pseudo-random walk over the whole range
  for (int i = 0; i < 2000; ++i) {
    x = x * 1664525u + 1013904223u;
    values.push_back(static_cast<std::int32_t>(x));
  }
  checkAll(Type::I4, values, countsAround(32));
}

TEST(BinaryShift, DocumentedExamples) {
  struct Case {
    Variant result, want;
  };
  const Case cases[] = {
      {LShift(Variant::ui1(0x81), 1), Variant::ui1(0x02)},
      {LShift(Variant::i2(0x4000), 1), Variant::i2(-32768)},
      {LShift(Variant::i2(0x7FFF), 1), Variant::i2(-2)},
      {RShift(Variant::i2(-1), 1), Variant::i2(32767)},
      {RShift(Variant::i2(-2), 15), Variant::i2(1)},
      {RShift(Variant::i2(3), 1), Variant::i2(1)},
      {RShift(Variant::i4(-1), 32), Variant::i4(0)},
      {LShift(Variant::i4(1), 32), Variant::i4(0)},
      {LShift(Variant::i2(1), 16), Variant::i2(0)},
      {RShift(Variant::i4(-0x7FFFFFFF - 1), 31), Variant::i4(1)},
      {LShift(Variant::i2(-32768), -3), RShift(Variant::i2(-32768), 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result.describe(), c.want.describe());
}

TEST(BinaryShift, CountZeroReturnsAnyValueUnchanged) {
  for (const Variant& v : {Variant(), Variant::null(), Variant::boolean(true), Variant::r4(1.5f),
                           Variant::r8(-2.25), Variant::string("abc"), Variant::i4(-7)}) {
    EXPECT_TRUE(LShift(v, 0) == v) << v.describe();
    EXPECT_TRUE(RShift(v, 0) == v) << v.describe();
  }
}

TEST(BinaryShift, OtherTypesRaiseWrongDataTypeFromTheShiftThatRuns) {
  struct Case {
    Variant value;
    bool left;
    std::int32_t count;
    std::string source;
  };
  const Case cases[] = {
      {Variant::string("abc"), false, 1, "BinaryShift.RShift"},
      {Variant::string("abc"), true, 1, "BinaryShift.LShift"},
      {Variant::r8(1.0), true, 40, "BinaryShift.LShift"},
      {Variant::r4(1.0f), false, 2, "BinaryShift.RShift"},
      {Variant::boolean(true), true, 1, "BinaryShift.LShift"},
      {Variant(), false, 1, "BinaryShift.RShift"},
      {Variant::null(), true, 1, "BinaryShift.LShift"},
      // A negative count hands the work to the other direction, which raises the error.
      {Variant::string("abc"), true, -1, "BinaryShift.RShift"},
      {Variant::string("abc"), false, -1, "BinaryShift.LShift"},
  };
  for (const Case& c : cases) {
    try {
      c.left ? LShift(c.value, c.count) : RShift(c.value, c.count);
      ADD_FAILURE() << "no error for " << c.value.describe();
    } catch (const platform::AutomationError& e) {
      EXPECT_EQ(e.number(), static_cast<std::int32_t>(0x80070057));
      EXPECT_EQ(e.description(), "wrong data type");
      EXPECT_EQ(e.source(), c.source) << c.value.describe();
    }
  }
}

}  // namespace
