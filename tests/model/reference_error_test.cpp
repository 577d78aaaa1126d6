#include "model/reference_error.h"

#include <gtest/gtest.h>

namespace model {
namespace {

TEST(ReferenceError, MessageAlignsLineInFourAndColumnInThree) {
  struct Case {
    SourcePosition position;
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {{source::kDevice, 197, 102},
       text::kEvaluatesToNothing,
       "11/95/0204/Quorvane_ZTR2X3: 197,102: reference evaluates to Nothing"},
      {{source::kCommonPracticeMethods, 64, 79},
       text::kMustBeCollection,
       "00\\\\03\\\\0702\\\\CMN7_2:  64, 79: reference must evaluate to collections"},
      {{source::kDevice, 3871, 40},
       text::kMustBeMenuItem,
       "11/95/0204/Quorvane_ZTR2X3:3871, 40: reference must evaluate to variables, menus, edit "
       "displays, or methods "},
      {{source::kUniversal, 5, 7},
       text::kMustBeVariable,
       "00\\\\02\\\\0501\\\\UNIV5:   5,  7: reference must evaluate to variable"},
      {{source::kCommonPractice, 1234, 1},
       text::kMustBeVariableInMethod,
       "00\\\\03\\\\0701\\\\COMMON7:1234,  1: reference must evaluate to Variable"},
  };
  for (const Case& c : cases) EXPECT_EQ(referenceErrorMessage(c.position, c.text), c.message);
}

}  // namespace
}  // namespace model
