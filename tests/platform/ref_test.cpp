#include <gtest/gtest.h>

#include "platform/unknown.h"

namespace platform {
namespace {

class IGreeter : public virtual Unknown {
 public:
  static constexpr Guid iid{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
  virtual int Greet() = 0;
};

class ICounter : public virtual Unknown {
 public:
  static constexpr Guid iid{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};
  virtual int Count() = 0;
};

int liveObjects = 0;

class Both final : public Object<IGreeter, ICounter> {
 public:
  Both() { ++liveObjects; }
  ~Both() override { --liveObjects; }
  int Greet() override { return 42; }
  int Count() override { return 7; }
};

TEST(Ref, CallingThroughAnEmptyRefRaisesObjectNotSet) {
  Ref<IGreeter> empty;
  try {
    empty->Greet();
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), error::kObjectVariableNotSet);
  }
  EXPECT_THROW((void)empty.query<ICounter>(), AutomationError);
}

TEST(Ref, QueryFindsOtherInterfacesOfTheSameObject) {
  Ref<IGreeter> greeter = make<Both>();
  Ref<ICounter> counter = greeter.query<ICounter>();
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->Count(), 7);
  EXPECT_EQ(identity(greeter), identity(counter));
  EXPECT_TRUE(greeter.query<Unknown>());
}

TEST(Ref, LastReleaseDeletesTheObject) {
  {
    Ref<IGreeter> a = make<Both>();
    Ref<IGreeter> b = a;
    Ref<ICounter> c = a.query<ICounter>();
    a.reset();
    EXPECT_EQ(liveObjects, 1);
  }
  EXPECT_EQ(liveObjects, 0);
}

}  // namespace
}  // namespace platform
