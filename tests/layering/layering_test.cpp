// Dependencies point one way: platform -> host -> model -> catalogues -> driver. The reference
// host, the host application and its front ends see the driver only through host/ and the
// module identity, never through its code. Every include of every source folder is checked against
// its row.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string_view folder;
  std::vector<std::string_view> mayInclude;  // folders or single headers, besides its own
};

constexpr std::string_view kIdentity = "resources/module_identity.h";
constexpr std::string_view kPageEntry = "ui/serve.h";

const std::vector<Layer> kLayers = {
    {"platform", {}},
    {"host", {"platform/"}},
    {"model", {"host/", "platform/"}},
    // The catalogues name each other's items, in one order: variables, relations (arrays and
    // collections), commands, methods, menus.
    {"variables", {"model/", "host/", "platform/"}},
    {"relations", {"variables/", "model/", "host/", "platform/"}},
    {"commands", {"relations/", "variables/", "model/", "host/", "platform/"}},
    {"methods", {"commands/", "relations/", "variables/", "model/", "host/", "platform/"}},
    {"menus", {"methods/", "relations/", "variables/", "model/", "host/", "platform/"}},
    {"resources/generator", {kIdentity, "resources/generator/", "host/", "platform/"}},
    {"resources", {"host/", "platform/"}},
    {"driver/module", {"driver/", kIdentity, "host/", "platform/"}},
    {"driver",
     {"variables/", "commands/", "relations/", "menus/", "methods/", "model/", kIdentity, "host/",
      "platform/"}},
    {"refhost", {"host/", "platform/"}},
    {"hart", {"platform/"}},
    {"transport", {"hart/", "platform/"}},
    {"hostcomm", {"hart/", "transport/", "refhost/", "host/", "platform/"}},
    {"simulator", {"hostcomm/", "transport/", "hart/", "refhost/", "host/", "platform/"}},
    {"fuzz", {"hart/", "hostcomm/", "transport/", "host/", "platform/"}},
    // The message bus knows only JSON and the client library.
    {"bus", {}},
    {"connection",
     {"simulator/", "hostcomm/", "transport/", "hart/", "refhost/", "host/", "platform/"}},
    {"configuration",
     {"connection/", "hostcomm/", "transport/", "hart/", "refhost/", "host/", "platform/"}},
    // The host application knows nothing of its front ends; the command line and the page
    // share it and nothing else, but for the page's one entry, which `ddhost ui` starts.
    {"app",
     {"configuration/", "connection/", "refhost/", "hostcomm/", "transport/", "hart/", "simulator/",
      kIdentity, "host/", "platform/"}},
    // The store knows the engines and nothing of ours; the plant keeps what the host
    // application sees in it, and app/ reaches it only through its journal interface.
    {"store", {}},
    {"plant",
     {"store/", "app/", "configuration/", "connection/", "refhost/", "hostcomm/", "transport/",
      "hart/", kIdentity, "host/", "platform/"}},
    {"ui",
     {"plant/", "store/", "app/", "configuration/", "connection/", "refhost/", "hostcomm/",
      "transport/", "hart/", "host/", "platform/"}},
    {"cli",
     {kPageEntry, "plant/", "store/", "bus/", "app/", "configuration/", "connection/", "refhost/",
      "hostcomm/", "transport/", "hart/", "simulator/", kIdentity, "host/", "platform/"}},
};

const fs::path kRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();

// The most specific row for a file ("driver/module/x.cpp" -> driver/module).
const Layer* layerOf(const std::string& path) {
  const Layer* found = nullptr;
  for (const Layer& layer : kLayers)
    if (path.starts_with(std::string(layer.folder) + "/") &&
        (!found || layer.folder.size() > found->folder.size()))
      found = &layer;
  return found;
}

bool allowed(const Layer& layer, const std::string& include) {
  if (include.starts_with(std::string(layer.folder) + "/")) return true;
  return std::any_of(layer.mayInclude.begin(), layer.mayInclude.end(),
                     [&](std::string_view entry) { return include.starts_with(entry); });
}

TEST(Layering, EveryIncludeFollowsTheLayers) {
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  int files = 0;
  for (const fs::directory_entry& top : fs::directory_iterator(kRoot)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") || name == "build" || name == "tests" ||
        name == "bench" || name == "scripts" || name == "cmake")
      continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".def") continue;
      const std::string path = fs::relative(entry.path(), kRoot).generic_string();
      const Layer* layer = layerOf(path);
      if (!layer) {
        ADD_FAILURE() << path << ": its folder has no row in the layering table";
        continue;
      }
      ++files;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, include) && !allowed(*layer, match[1]))
          ADD_FAILURE() << path << " includes " << match[1] << ", which " << layer->folder
                        << "/ may not depend on";
      }
    }
  }
  EXPECT_GT(files, 100);
}

}  // namespace
