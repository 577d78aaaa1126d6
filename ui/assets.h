#pragma once

#include <string_view>

namespace ddhost::ui {

// One file of the browser page, compiled into ddhost (cmake/embed_assets.cmake).
struct Asset {
  std::string_view name;  // "app.js"
  std::string_view contentType;
  std::string_view body;
};

// The asset of exactly this name; nullptr for any other name (the page's files are looked up,
// never opened, so no request reaches the file system).
const Asset* findAsset(std::string_view name);

}  // namespace ddhost::ui
