#include "platform/class_registry.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform {
namespace {

class IAnswer : public virtual Unknown {
 public:
  static constexpr Guid iid{0x5A5A5A5A, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
  virtual int Answer() = 0;
};

template <int N>
class Answers final : public Object<IAnswer> {
 public:
  int Answer() override { return N; }
};

constexpr Guid kClass{0x5A5A5A5A, 0x0003, 0x0004, {8, 7, 6, 5, 4, 3, 2, 1}};

template <int N>
ClassRegistry::Factory answering() {
  return [] { return Ref<Unknown>(make<Answers<N>>()); };
}

int answerOf(const ClassRegistry& registry) {
  return registry.create(kClass).query<IAnswer>()->Answer();
}

// A thread creates from the table it saw last: every change must reach it, whichever thread
// made it, and one registry's table must never stand in for another's.
TEST(ClassRegistry, CreationFollowsEveryChangeFromAnyThread) {
  ClassRegistry registry;
  EXPECT_THROW(registry.create(kClass), AutomationError);

  registry.registerClass(kClass, "Test.Answer", answering<1>());
  EXPECT_EQ(answerOf(registry), 1);
  EXPECT_EQ(registry.clsidFromProgId("Test.Answer"), kClass);

  registry.registerClass(kClass, "Test.Answer", answering<2>());
  EXPECT_EQ(answerOf(registry), 2);

  std::thread([&] { registry.registerClass(kClass, "Test.Answer", answering<3>()); }).join();
  EXPECT_EQ(answerOf(registry), 3);

  int seenElsewhere = 0;
  std::thread([&] { seenElsewhere = answerOf(registry); }).join();
  EXPECT_EQ(seenElsewhere, 3);

  ClassRegistry other;
  EXPECT_FALSE(other.isRegistered(kClass));
  EXPECT_TRUE(registry.isRegistered(kClass));

  std::thread([&] { registry.unregisterClass(kClass); }).join();
  EXPECT_FALSE(registry.isRegistered(kClass));
  EXPECT_THROW(registry.create(kClass), AutomationError);
}

// Registering for every session must not replace what is there under the same program id; a
// class registered under another id, or not at all, is (re)registered.
TEST(ClassRegistry, EnsuringARegistrationKeepsTheFactoryUnderTheSameProgramId) {
  ClassRegistry registry;
  registry.ensureRegistered(kClass, "Test.Answer", answering<1>());
  EXPECT_EQ(answerOf(registry), 1);
  registry.ensureRegistered(kClass, "Test.Answer", answering<2>());
  EXPECT_EQ(answerOf(registry), 1);
  registry.ensureRegistered(kClass, "Test.Other", answering<3>());
  EXPECT_EQ(answerOf(registry), 3);
  EXPECT_EQ(registry.clsidFromProgId("Test.Other"), kClass);
}

// A factory that itself creates through the registry, while another thread changes it.
TEST(ClassRegistry, AFactoryMayCreateThroughTheRegistry) {
  ClassRegistry registry;
  constexpr Guid kOuter{0x5A5A5A5A, 0x0005, 0x0006, {1, 1, 1, 1, 1, 1, 1, 1}};
  registry.registerClass(kClass, "Test.Inner", answering<7>());
  registry.registerClass(kOuter, "Test.Outer", [&registry] {
    std::thread([&] { registry.registerClass(kClass, "Test.Inner", answering<8>()); }).join();
    return registry.create(kClass);
  });
  EXPECT_EQ(registry.create(kOuter).query<IAnswer>()->Answer(), 8);
}

}  // namespace
}  // namespace platform
