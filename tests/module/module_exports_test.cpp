#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "driver/dd_data_model.h"
#include "driver/kernel_information.h"
#include "platform/elf_file.h"
#include "platform/module_loader.h"
#include "platform/picture.h"
#include "platform/server_registry.h"

namespace {

namespace fs = std::filesystem;
using platform::AutomationError;
using platform::Guid;
using platform::LoadedModule;
using platform::Ref;
namespace error = platform::error;

const Guid kLibraryId{0x0EC89667, 0x9DA0, 0x4388, {0x9B, 0x25, 0x69, 0x8D, 0xCD, 0x87, 0x8E, 0x7A}};

std::int32_t errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

TEST(ModuleExports, TheModuleExportsExactlyTheFourEntryPoints) {
  std::vector<std::string> exported = platform::ElfFile(TARN_DRIVER_MODULE).exportedSymbols();
  std::sort(exported.begin(), exported.end());
  EXPECT_EQ(exported, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                                "DllRegisterServer", "DllUnregisterServer"}));
  EXPECT_EQ(fs::path(TARN_DRIVER_MODULE).filename(), "TARNQLX_D11950204.so");
}

TEST(ModuleExports, BothClassesAreCreatableThroughTheirClassObjects) {
  LoadedModule module(TARN_DRIVER_MODULE);
  Ref<host::IKernelInformation> info =
      module.create<host::IKernelInformation>(resources::kKernelInformationClsid);
  EXPECT_EQ(info->ManufacturerName(), "Veltmark");
  EXPECT_TRUE(info.query<driver::KernelInformationDefault>());

  Ref<host::IDDDataModel> model = module.create<host::IDDDataModel>(resources::kDDDataModelClsid);
  EXPECT_EQ(model->GetCompilerAttrs()->Count(), 0);
  EXPECT_TRUE(model.query<driver::DDDataModelDefault>());
  EXPECT_FALSE(model.query<host::IKernelInformation>());

  EXPECT_EQ(errorOf([&] {
              module.classObject(Guid{0x1234, 0, 0, {}});
            }),
            error::kClassNotAvailable);
  EXPECT_EQ(errorOf([&] {
              module.classObject(resources::kKernelInformationClsid)
                  ->CreateInstance(host::IDDDataModel::iid);
            }),
            error::kNoInterface);
}

TEST(ModuleExports, GetClassObjectChecksItsArguments) {
  void* handle = ::dlopen(TARN_DRIVER_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  auto get = reinterpret_cast<platform::exports::GetClassObject>(
      ::dlsym(handle, platform::exports::kGetClassObject));
  ASSERT_NE(get, nullptr);
  const Guid unknown{0x1234, 0, 0, {}};
  void* object = &object;

  EXPECT_EQ(get(&resources::kDDDataModelClsid, &platform::IClassFactory::iid, nullptr),
            error::kPointer);
  EXPECT_EQ(get(nullptr, &platform::IClassFactory::iid, &object), error::kPointer);
  EXPECT_EQ(object, nullptr);
  object = &object;
  EXPECT_EQ(get(&unknown, &platform::IClassFactory::iid, &object), error::kClassNotAvailable);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(get(&resources::kDDDataModelClsid, &platform::Picture::iid, &object),
            error::kNoInterface);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(get(&resources::kDDDataModelClsid, &platform::Unknown::iid, &object), error::kOk);
  static_cast<platform::Unknown*>(object)->Release();
  ::dlclose(handle);
}

TEST(ModuleExports, CanUnloadNowOnlyWithoutLiveObjectsAndLocks) {
  LoadedModule module(TARN_DRIVER_MODULE);
  EXPECT_TRUE(module.canUnloadNow());

  Ref<platform::IClassFactory> factory = module.classObject(resources::kDDDataModelClsid);
  EXPECT_FALSE(module.canUnloadNow()) << "a class object keeps the module";
  Ref<platform::Unknown> a = factory->CreateInstance(host::IDDDataModel::iid);
  Ref<platform::Unknown> b =
      module.create<host::IKernelInformation>(resources::kKernelInformationClsid);
  factory.reset();
  EXPECT_FALSE(module.canUnloadNow());
  a.reset();
  EXPECT_FALSE(module.canUnloadNow());
  b.reset();
  EXPECT_TRUE(module.canUnloadNow());

  module.classObject(resources::kDDDataModelClsid)->LockServer(true);
  EXPECT_FALSE(module.canUnloadNow());
  module.classObject(resources::kDDDataModelClsid)->LockServer(false);
  EXPECT_TRUE(module.canUnloadNow());
}

class ModuleRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = fs::path(::testing::TempDir()) / ("module_registration_" + std::to_string(::getpid())) /
            "registry";
    fs::remove_all(file_.parent_path());
    ::setenv("TARN_SERVER_REGISTRY", file_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(file_.parent_path()); }
  fs::path file_;
};

TEST_F(ModuleRegistration, RegisterWritesTheClassesAndUnregisterRemovesOnlyThem) {
  platform::ServerRegistry registry(file_);
  platform::ServerEntries foreign;
  foreign.classes.push_back({Guid{0x77, 0, 0, {}}, "Both", "Other.Thing", "/opt/other.so"});
  foreign.progIds.push_back({"Other.Thing", Guid{0x77, 0, 0, {}}});
  registry.add(foreign);

  LoadedModule module(TARN_DRIVER_MODULE);
  module.registerServer();

  const std::string path = platform::canonicalModulePath(TARN_DRIVER_MODULE);
  const platform::ServerEntries written = registry.read();
  ASSERT_EQ(written.classes.size(), 3u);
  struct Class {
    Guid clsid;
    const char* progId;
  };
  const Class classes[] = {
      {resources::kKernelInformationClsid, "TARNQLX_D11950204.KernelInformation"},
      {resources::kDDDataModelClsid, "TARNQLX_D11950204.DDDataModel"}};
  for (const auto& c : classes) {
    const auto entry = registry.findClass(c.clsid);
    ASSERT_TRUE(entry) << c.progId;
    EXPECT_EQ(entry->serverPath, path);
    EXPECT_EQ(entry->threadingModel, "Apartment");
    EXPECT_EQ(entry->progId, c.progId);
    EXPECT_EQ(registry.findProgId(c.progId), c.clsid);
  }
  const auto lib = registry.findTypeLib(kLibraryId);
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->path, path);
  EXPECT_EQ(lib->name, "TARNQLX_D11950204");
  EXPECT_EQ(lib->majorVersion, 1);
  EXPECT_EQ(lib->minorVersion, 0);

  module.registerServer();  // again: nothing doubles
  EXPECT_EQ(registry.read(), written);

  module.unregisterServer();
  EXPECT_EQ(registry.read(), foreign);
}

// A failed registration says why, in the words of the failure inside the module; the result
// code stays the error's number.
TEST_F(ModuleRegistration, FailuresSayWhatWentWrong) {
  LoadedModule module(TARN_DRIVER_MODULE);
  const auto failure = [&](void (LoadedModule::*call)() const) {
    try {
      (module.*call)();
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), error::kSelfRegClass);
      return e.description();
    }
    return std::string("(no error)");
  };
  fs::create_directories(file_.parent_path());

  std::ofstream(file_) << "class {nonsense}\n";
  for (auto call : {&LoadedModule::registerServer, &LoadedModule::unregisterServer}) {
    const std::string why = failure(call);
    EXPECT_NE(why.find(file_.string() + ":1: unreadable server registry entry"), std::string::npos)
        << why;
    EXPECT_NE(why.find(module.path()), std::string::npos) << why;
  }

  std::ofstream(file_) << "";
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_NE(failure(&LoadedModule::registerServer).find("is read-only"), std::string::npos);

  fs::remove(file_);
  ::setenv("TARN_SERVER_REGISTRY", (file_.string() + "/under/a/file").c_str(), 1);
  std::ofstream(file_) << "";
  EXPECT_NE(failure(&LoadedModule::registerServer).find("Not a directory"), std::string::npos);
}

// The module's own unregistration also removes what a partly undone registration left: its
// program identifiers without their classes, or its type library alone.
TEST_F(ModuleRegistration, UnregisterRemovesLeftoversOfAnEarlierRegistration) {
  LoadedModule module(TARN_DRIVER_MODULE);
  platform::ServerRegistry registry(file_);
  for (const char* kept : {"progid", "typelib"}) {
    SCOPED_TRACE(kept);
    module.registerServer();
    platform::ServerEntries entries = registry.read();
    if (std::string(kept) == "progid") {
      entries.classes.clear();
      entries.typeLibs.clear();
    } else {
      entries.classes.clear();
      entries.progIds.clear();
    }
    fs::remove(file_);
    registry.add(entries);
    ASSERT_FALSE(registry.read().empty());
    module.unregisterServer();
    EXPECT_TRUE(registry.read().empty());
  }
}

}  // namespace
