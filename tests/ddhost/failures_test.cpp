// ddhost against hostile module files, registry files and output streams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <streambuf>

#include "platform/server_registry.h"
#include "tests/ddhost/ddhost_run.h"

namespace {

namespace fs = std::filesystem;
using ddhost_test::ddhost;
using ddhost_test::kModule;
using ddhost_test::Result;
using ddhost_test::valuesFile;

// Each test has a registry file of its own (tests run in parallel) and a scratch directory.
class DdhostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("ddhost_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    registry_ = dir_ / "registry";
    ::setenv("TARN_SERVER_REGISTRY", registry_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A copy of the first `size` bytes of the module (all of it when size is npos).
  std::string moduleCopy(const std::string& name, std::size_t size = std::string::npos) {
    std::ifstream in(kModule, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(std::min(size, bytes.size())));
    return path.string();
  }

  fs::path dir_;
  fs::path registry_;
};

// A truncated module is refused with a clear message by every command that would load it,
// also when the server registry names it.
TEST_F(DdhostFiles, ATruncatedModuleFailsEveryCommandCleanly) {
  const std::string cut = moduleCopy("cut.so", 20000);
  const std::string why = cut + " is not a loadable module: the file is truncated";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"dump", "--module", cut},
           {"menu", "--module", cut},
           {"trace", "ComputeVarAttrs", "manu_mode", "--module", cut},
           {"register", cut},
           {"unregister", cut},
       }) {
    Result run = ddhost(args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_TRUE(run.err.starts_with("ddhost: " + why + ": loaded segment")) << run.err;
  }

  // info reads the file's resources before it loads the module.
  Result info = ddhost({"info", "--module", cut});
  EXPECT_EQ(info.code, 1);
  EXPECT_NE(info.err.find(cut), std::string::npos) << info.err;

  // ddhost_tests has no module beside it, so the registry is asked.
  std::ofstream(registry_) << "class {9BD61902-8CC9-4163-B7CB-38F171ADD884} Apartment "
                              "TARNQLX_D11950204.DDDataModel "
                           << cut << "\n";
  Result run = ddhost({"dump"});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.starts_with("ddhost: " + why)) << run.err;
}

// Register failures say what went wrong; the result code and its source only with --verbose.
TEST_F(DdhostFiles, RegisterFailuresSayWhy) {
  std::ofstream(registry_) << "garbage\n";
  Result run = ddhost({"register", kModule});
  EXPECT_EQ(run.code, 1);
  const std::string path = fs::absolute(kModule).lexically_normal().string();
  const std::string why = "ddhost: Registering " + path + " failed: " + registry_.string() +
                          ":1: unreadable server registry entry";
  EXPECT_EQ(run.err, why + "\n");
  EXPECT_EQ(ddhost({"--verbose", "register", kModule}).err,
            why + " [0x80040201, DllRegisterServer]\n");
  EXPECT_EQ(ddhost({"register", kModule, "--verbose"}).err,
            why + " [0x80040201, DllRegisterServer]\n");

  fs::remove(registry_);
  fs::create_directories(registry_);
  run = ddhost({"register", kModule});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("is a directory, not a regular file"), std::string::npos) << run.err;
}

// A module that was registered and then deleted is unregistered by its identifiers: named, or
// found through the registry.
TEST_F(DdhostFiles, AModuleThatIsGoneCanBeUnregistered) {
  for (bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "from the registry");
    const std::string copy = moduleCopy("gone.so");
    ASSERT_EQ(ddhost({"register", copy}).code, 0);
    platform::ServerEntries foreign;
    foreign.progIds.push_back({"Other.Thing", platform::Guid{0x77, 0, 0, {}}});
    platform::ServerRegistry(registry_).add(foreign);
    fs::remove(copy);

    Result run = named ? ddhost({"unregister", copy}) : ddhost({"unregister"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("no longer exists; removed its entries"), std::string::npos) << run.out;
    EXPECT_EQ(platform::ServerRegistry(registry_).read(), foreign);
  }

  Result again = ddhost({"unregister", (dir_ / "gone.so").string()});
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("driver module not found"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("nothing of it is registered"), std::string::npos) << again.err;
}

// An output stream that refuses every byte.
class FullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(DdhostOutput, OutputThatCannotBeWrittenFailsTheCommand) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"ddhost", "dump", "--json", "--module", kModule},
           {"ddhost", "--help"},
       }) {
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(ddhost::runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), 1)
        << args[1];
    EXPECT_NE(err.str().find("ddhost: cannot write the output"), std::string::npos) << err.str();
  }
}

}  // namespace
