#include "platform/module_loader.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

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
  EXPECT_EQ(errorOf([&] { LoadedModule{text}; }), error::kBadFormat);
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

// The end of the last loaded segment of an ELF file, read with the system's own definitions.
std::uint64_t loadedEnd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Elf64_Ehdr header{};
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  std::uint64_t end = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    in.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
    in.read(reinterpret_cast<char*>(&segment), sizeof segment);
    if (segment.p_type == PT_LOAD) end = std::max(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}

// A truncated module is refused before the dynamic loader maps it (the loader would map it and
// the process would die of a bus error); a module cut right after its loaded segments still
// loads, since the loader needs nothing beyond them.
TEST(LoadedModule, TruncatedModulesAreRefusedBeforeLoading) {
  const std::string module = TARN_DRIVER_MODULE;
  std::ifstream in(module, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::uint64_t end = loadedEnd(module);
  ASSERT_GT(end, 20000u);
  ASSERT_LT(end, bytes.size()) << "the build leaves nothing after the loaded segments";

  struct Case {
    std::uint64_t size;
    const char* reason;  // empty: loads
  };
  const Case cases[] = {
      {0, "too short for an ELF header"},
      {20, "too short for an ELF header"},
      {64, "program headers"},
      {20000, "loaded segment"},
      {end - 1, "loaded segment"},
      {end, ""},
  };
  const std::string cut = ::testing::TempDir() + "/cut_" + std::to_string(::getpid()) + ".so";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(c.size));
    if (*c.reason == 0) {
      LoadedModule loaded(cut);
      EXPECT_TRUE(loaded.canUnloadNow());
      continue;
    }
    try {
      LoadedModule loaded(cut);
      ADD_FAILURE() << "loaded";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), error::kBadFormat);
      EXPECT_NE(e.description().find("is not a loadable module"), std::string::npos);
      EXPECT_NE(e.description().find(c.reason), std::string::npos) << e.description();
    }
  }
  std::remove(cut.c_str());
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
