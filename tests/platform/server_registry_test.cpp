#include "platform/server_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/automation_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const Guid kClassA{0xA, 0, 0, {}};
const Guid kClassB{0xB, 0, 0, {}};
const Guid kClassC{0xC, 0, 0, {}};
const Guid kLib{0x1, 0, 0, {}};

class ServerRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("registry_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A module file at `name` inside the test directory, so that paths are canonical already.
  std::string module(const std::string& name) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << "module";
    return fs::canonical(p).string();
  }

  static ServerEntries entriesOf(const std::string& path, const Guid& clsid,
                                 const std::string& progId) {
    ServerEntries e;
    e.classes.push_back({clsid, "Apartment", progId, path});
    e.progIds.push_back({progId, clsid});
    return e;
  }

  std::string text() const {
    std::ifstream in(dir_ / "nested" / "registry");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ServerRegistry registry() const { return ServerRegistry(dir_ / "nested" / "registry"); }

  fs::path dir_;
};

TEST_F(ServerRegistryTest, EntriesRoundTripThroughTheFile) {
  const std::string path = module("the module.so");
  ServerEntries e = entriesOf(path, kClassA, "LIB.A");
  e.typeLibs.push_back({kLib, 1, 0, "LIB", path});
  ServerRegistry r = registry();
  EXPECT_TRUE(r.read().empty());  // no file yet
  r.add(e);

  EXPECT_EQ(r.read(), e);
  EXPECT_EQ(r.findClass(kClassA)->serverPath, path);
  EXPECT_EQ(r.findProgId("LIB.A"), kClassA);
  EXPECT_EQ(r.findTypeLib(kLib)->path, path);
  EXPECT_FALSE(r.findClass(kClassB));
  EXPECT_NE(
      text().find("class {0000000A-0000-0000-0000-000000000000} Apartment LIB.A " + path + "\n"),
      std::string::npos)
      << text();
}

TEST_F(ServerRegistryTest, AddingAgainReplacesEntriesWithTheSameKeyInPlace) {
  ServerRegistry r = registry();
  r.add(entriesOf(module("one.so"), kClassA, "LIB.A"));
  r.add(entriesOf(module("one.so"), kClassB, "LIB.B"));
  r.add(entriesOf(module("two.so"), kClassA, "LIB.A"));
  const ServerEntries e = r.read();
  ASSERT_EQ(e.classes.size(), 2u);
  EXPECT_EQ(e.classes[0].clsid, kClassA);
  EXPECT_EQ(e.classes[0].serverPath, module("two.so"));
  EXPECT_EQ(e.progIds.size(), 2u);
}

TEST_F(ServerRegistryTest, RewriteReplacesTheFileAtomically) {
  ServerRegistry r = registry();
  r.add(entriesOf(module("one.so"), kClassA, "LIB.A"));
  const std::string before = text();
  struct stat old {};
  ASSERT_EQ(::stat(r.file().c_str(), &old), 0);
  std::ifstream openedBefore(r.file());  // a reader in the middle of reading

  r.add(entriesOf(module("one.so"), kClassB, "LIB.B"));

  struct stat now {};
  ASSERT_EQ(::stat(r.file().c_str(), &now), 0);
  EXPECT_NE(old.st_ino, now.st_ino) << "written in place instead of renamed over";
  std::stringstream seen;
  seen << openedBefore.rdbuf();
  EXPECT_EQ(seen.str(), before);
  for (const auto& entry : fs::directory_iterator(r.file().parent_path()))
    EXPECT_TRUE(entry.path() == r.file() || entry.path().extension() == ".lock") << entry.path();
}

TEST_F(ServerRegistryTest, RemovingAModuleRemovesOnlyItsOwnEntries) {
  const std::string mine = module("mine.so"), other = module("other.so");
  ServerRegistry r = registry();
  ServerEntries e = entriesOf(mine, kClassA, "LIB.A");
  e.typeLibs.push_back({kLib, 1, 0, "LIB", mine});
  r.add(e);
  r.add(entriesOf(other, kClassB, "OTHER.B"));
  // Class C was registered by this module once, then taken over by the other module.
  r.add(entriesOf(mine, kClassC, "LIB.C"));
  r.add(entriesOf(other, kClassC, "LIB.C"));
  ServerEntries foreignLib;
  foreignLib.typeLibs.push_back({kLib, 2, 0, "LIB", other});
  r.add(foreignLib);

  EXPECT_EQ(r.moduleEntries(mine), e);
  const ServerEntries removed = r.removeModule(dir_.string() + "/./mine.so");

  EXPECT_EQ(removed, e);
  const ServerEntries left = r.read();
  ASSERT_EQ(left.classes.size(), 2u);
  for (const auto& c : left.classes) EXPECT_EQ(c.serverPath, other);
  EXPECT_EQ(left.progIds.size(), 2u);  // OTHER.B and LIB.C
  ASSERT_EQ(left.typeLibs.size(), 1u);
  EXPECT_EQ(left.typeLibs[0].majorVersion, 2);
  EXPECT_TRUE(r.removeModule(mine).empty());
}

TEST_F(ServerRegistryTest, UnreadableLinesAndInvalidEntriesRaise) {
  ServerRegistry r = registry();
  r.add(entriesOf(module("one.so"), kClassA, "LIB.A"));
  std::ofstream(r.file(), std::ios::app) << "class {nonsense} Apartment X /x\n";
  EXPECT_THROW(r.read(), AutomationError);
  // A broken file is never rewritten, so nothing in it is lost.
  EXPECT_THROW(r.add(entriesOf(module("one.so"), kClassB, "LIB.B")), AutomationError);

  ServerRegistry fresh(dir_ / "fresh");
  EXPECT_THROW(fresh.add(entriesOf(module("one.so"), kClassA, "has blank")), AutomationError);
  EXPECT_THROW(fresh.add(entriesOf("line\nbreak", kClassA, "LIB.A")), AutomationError);
  EXPECT_FALSE(fs::exists(fresh.file()));
}

std::string descriptionOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.description();
  }
  return "(no error)";
}

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// A link is followed: its target is replaced in the target's own directory, and the link stays
// a link. A link that leads nowhere yet makes its target.
TEST_F(ServerRegistryTest, ALinkIsFollowedToTheFileItNames) {
  fs::create_directories(dir_ / "nested");
  fs::create_directories(dir_ / "real");
  const fs::path link = dir_ / "nested" / "registry", target = dir_ / "real" / "target";
  ServerRegistry(target).add(entriesOf(module("one.so"), kClassA, "LIB.A"));
  fs::create_symlink("../real/target", link);

  ServerRegistry r = registry();
  r.add(entriesOf(module("one.so"), kClassB, "LIB.B"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../real/target");
  EXPECT_EQ(ServerRegistry(target).read().classes.size(), 2u);
  r.removeModule(module("one.so"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(ServerRegistry(target).read().empty());
  for (const fs::path& d : {dir_ / "nested", dir_ / "real"})
    for (const auto& entry : fs::directory_iterator(d))
      EXPECT_TRUE(entry.path() == link || entry.path() == target ||
                  entry.path().extension() == ".lock")
          << entry.path();

  fs::remove(link);
  fs::create_symlink(dir_ / "real" / "new", link);
  r.add(entriesOf(module("one.so"), kClassC, "LIB.C"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ServerRegistry(dir_ / "real" / "new").read().classes.size(), 1u);
}

// Anything but a regular file is refused, whether named directly or through a link, and stays
// as it was; reading a named pipe does not wait for a writer.
TEST_F(ServerRegistryTest, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
  const fs::path directory = dir_ / "a directory", fifo = dir_ / "a pipe",
                 device = dir_ / "a device", link = dir_ / "a link";
  fs::create_directories(directory);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A device node of our own (the null device's numbers), where the system allows making one.
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  fs::create_symlink(fifo, link);
  struct Case {
    fs::path path;
    const char* kind;
    bool (*still)(const fs::path&);
  };
  const Case cases[] = {
      {directory, "is a directory", [](const fs::path& p) { return fs::is_directory(p); }},
      {fifo, "is a named pipe", [](const fs::path& p) { return fs::is_fifo(p); }},
      {device, "is a character device", [](const fs::path& p) { return fs::is_character_file(p); }},
      {link, "is a named pipe", [](const fs::path& p) { return fs::is_symlink(p); }},
  };
  for (const Case& c : cases) {
    if (c.path == device && !haveDevice) continue;
    SCOPED_TRACE(c.path);
    ServerRegistry r(c.path);
    for (const auto& attempt : std::vector<std::function<void()>>{
             [&] { r.read(); }, [&] { r.add(entriesOf(module("one.so"), kClassA, "LIB.A")); },
             [&] { r.removeModule(module("one.so")); }}) {
      const std::string why = descriptionOf(attempt);
      EXPECT_NE(why.find(c.kind), std::string::npos) << why;
      EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    }
    EXPECT_TRUE(c.still(c.path));
  }
}

// A registry that nobody may write is refused and left as it is; a rewrite keeps the mode.
TEST_F(ServerRegistryTest, PermissionsAreRespectedAndKept) {
  ServerRegistry r = registry();
  r.add(entriesOf(module("one.so"), kClassA, "LIB.A"));
  for (mode_t mode : {0600, 0640, 0664, 0604}) {
    fs::permissions(r.file(), static_cast<fs::perms>(mode));
    r.add(entriesOf(module("one.so"), kClassB, "LIB.B"));
    EXPECT_EQ(modeOf(r.file()), mode);
  }

  fs::permissions(r.file(), static_cast<fs::perms>(0444));
  const std::string before = text();
  for (const auto& attempt : std::vector<std::function<void()>>{
           [&] { r.add(entriesOf(module("one.so"), kClassC, "LIB.C")); },
           [&] { r.removeModule(module("one.so")); }}) {
    const std::string why = descriptionOf(attempt);
    EXPECT_NE(why.find("is read-only (mode 0444)"), std::string::npos) << why;
  }
  EXPECT_EQ(text(), before);
  EXPECT_EQ(modeOf(r.file()), 0444u);
  EXPECT_EQ(r.read().classes.size(), 2u);  // reading needs no write permission
}

// Failures of the file system reach the caller in words, with the path concerned.
TEST_F(ServerRegistryTest, FileSystemFailuresSayWhatWentWrong) {
  const std::string plain = module("plain");
  struct Case {
    fs::path file;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {fs::path(plain) / "registry", {plain, "Not a directory"}},
      {dir_ / std::string(300, 'x'), {"File name too long"}},
  };
  for (const Case& c : cases) {
    ServerRegistry r(c.file);
    const std::string why = descriptionOf([&] { r.add(entriesOf(plain, kClassA, "LIB.A")); });
    for (const std::string& word : c.words) EXPECT_NE(why.find(word), std::string::npos) << why;
  }
}

// What an earlier registration left behind without its classes (program identifiers of the
// classes the module serves, its type library) goes with the module's own entries.
TEST_F(ServerRegistryTest, LeftoversOfTheModuleGoWithItsEntries) {
  const std::string mine = module("mine.so"), other = module("other.so");
  ServerRegistry r = registry();
  ServerEntries leftovers;
  leftovers.progIds.push_back({"LIB.A", kClassA});
  leftovers.typeLibs.push_back({kLib, 1, 0, "LIB", mine});
  r.add(leftovers);
  r.add(entriesOf(other, kClassB, "OTHER.B"));
  // A class the module serves, registered now by another module: its program id stays.
  r.add(entriesOf(other, kClassC, "LIB.C"));
  const Guid served[] = {kClassA, kClassC};

  EXPECT_EQ(r.moduleEntries(mine, served), leftovers);
  EXPECT_TRUE(r.moduleEntries(mine).progIds.empty());
  EXPECT_EQ(r.removeModule(mine, served), leftovers);
  const ServerEntries left = r.read();
  EXPECT_EQ(left.classes.size(), 2u);
  EXPECT_EQ(left.progIds.size(), 2u);
  EXPECT_TRUE(left.typeLibs.empty());
  EXPECT_TRUE(r.removeModule(mine, served).empty());
}

TEST(ServerRegistryLocation, EnvironmentChoosesTheFile) {
  struct Case {
    const char* explicitFile;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/tmp/reg", "/xdg", "/home/u", "/tmp/reg"},
      {nullptr, "/xdg", "/home/u", "/xdg/tarn/server-registry"},
      {"", "relative", "/home/u", "/home/u/.local/share/tarn/server-registry"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/tarn/server-registry"},
  };
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto set = [](const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  const auto saved = std::array{keep("TARN_SERVER_REGISTRY"), keep("XDG_DATA_HOME"), keep("HOME")};
  for (const auto& c : cases) {
    set("TARN_SERVER_REGISTRY", c.explicitFile);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(ServerRegistry::defaultFile(), fs::path(c.expected));
  }
  set("TARN_SERVER_REGISTRY", saved[0] ? saved[0]->c_str() : nullptr);
  set("XDG_DATA_HOME", saved[1] ? saved[1]->c_str() : nullptr);
  set("HOME", saved[2] ? saved[2]->c_str() : nullptr);
}

}  // namespace
}  // namespace platform
