#include "platform/server_registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/automation_error.h"
#include "platform/inproc_server.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSource = "ServerRegistry";
constexpr const char* kHeader =
    "# In-process servers registered by their modules; one entry per line.";

[[noreturn]] void systemFailure(const std::string& what, int err) {
  throw AutomationError(error::kFail, what + ": " + std::strerror(err), kSource);
}

void checkToken(const std::string& token, const char* what) {
  if (token.empty() || token.find_first_of(" \t\r\n") != std::string::npos)
    throw AutomationError(
        error::kInvalidArgument,
        std::string("Invalid ") + what + " for the server registry: \"" + token + "\"", kSource);
}

void checkPath(const std::string& path) {
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
    throw AutomationError(error::kInvalidArgument,
                          "Invalid module path for the server registry: \"" + path + "\"", kSource);
}

// Splits off `count` blank-separated words; the rest of the line (which may hold blanks) is
// returned as the last element.
std::optional<std::vector<std::string>> split(const std::string& line, std::size_t count) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t blank = line.find(' ', pos);
    if (blank == std::string::npos || blank == pos) return std::nullopt;
    parts.push_back(line.substr(pos, blank - pos));
    pos = blank + 1;
  }
  if (pos >= line.size()) return std::nullopt;
  parts.push_back(line.substr(pos));
  return parts;
}

std::optional<Guid> guidOf(const std::string& text) {
  if (text.size() != 38) return std::nullopt;
  try {
    return Guid::parse(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> versionOf(const std::string& text) {
  unsigned major = 0, minor = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%u.%u%c", &major, &minor, &extra) != 2 || major > 0xFFFF ||
      minor > 0xFFFF)
    return std::nullopt;
  return std::pair{static_cast<std::uint16_t>(major), static_cast<std::uint16_t>(minor)};
}

bool parseLine(const std::string& line, ServerEntries& entries) {
  if (line.rfind("class ", 0) == 0) {
    auto p = split(line, 4);
    if (!p) return false;
    auto clsid = guidOf((*p)[1]);
    if (!clsid) return false;
    entries.classes.push_back({*clsid, (*p)[2], (*p)[3], (*p)[4]});
    return true;
  }
  if (line.rfind("progid ", 0) == 0) {
    auto p = split(line, 2);
    if (!p) return false;
    auto clsid = guidOf((*p)[2]);
    if (!clsid) return false;
    entries.progIds.push_back({(*p)[1], *clsid});
    return true;
  }
  if (line.rfind("typelib ", 0) == 0) {
    auto p = split(line, 4);
    if (!p) return false;
    auto libid = guidOf((*p)[1]);
    auto version = versionOf((*p)[2]);
    if (!libid || !version) return false;
    entries.typeLibs.push_back({*libid, version->first, version->second, (*p)[3], (*p)[4]});
    return true;
  }
  return false;
}

// Holds an exclusive advisory lock on "<registry>.lock" while the registry is read and rewritten.
class FileLock {
 public:
  explicit FileLock(const fs::path& registry) {
    const std::string path = registry.string() + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) systemFailure("Cannot open " + path, errno);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int err = errno;
        ::close(fd_);
        systemFailure("Cannot lock " + path, err);
      }
    }
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

template <class T, class Same>
void upsert(std::vector<T>& list, const T& entry, Same same) {
  for (T& existing : list)
    if (same(existing, entry)) {
      existing = entry;
      return;
    }
  list.push_back(entry);
}

}  // namespace

std::vector<std::string> ServerEntries::lines() const {
  std::vector<std::string> out;
  for (const auto& c : classes)
    out.push_back("class " + c.clsid.toString() + " " + c.threadingModel + " " + c.progId + " " +
                  c.serverPath);
  for (const auto& p : progIds) out.push_back("progid " + p.progId + " " + p.clsid.toString());
  for (const auto& t : typeLibs)
    out.push_back("typelib " + t.libid.toString() + " " + std::to_string(t.majorVersion) + "." +
                  std::to_string(t.minorVersion) + " " + t.name + " " + t.path);
  return out;
}

std::string canonicalModulePath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path), ec);
  if (ec) p = fs::absolute(path).lexically_normal();
  return p.string();
}

ServerRegistry::ServerRegistry(fs::path file) : file_(std::move(file)) {}

fs::path ServerRegistry::defaultFile() {
  if (const char* explicitFile = std::getenv("TARN_SERVER_REGISTRY"); explicitFile && *explicitFile)
    return explicitFile;
  fs::path dataHome;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    dataHome = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !*home)
      throw AutomationError(error::kFail, "No home directory for the server registry", kSource);
    dataHome = fs::path(home) / ".local" / "share";
  }
  return dataHome / "tarn" / "server-registry";
}

ServerEntries ServerRegistry::readUnlocked() const {
  ServerEntries entries;
  std::ifstream in(file_);
  if (!in) {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return entries;
    throw AutomationError(error::kFail, "Cannot read " + file_.string(), kSource);
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    if (!parseLine(line, entries))
      throw AutomationError(
          error::kBadFormat,
          file_.string() + ":" + std::to_string(number) + ": unreadable server registry entry",
          kSource);
  }
  return entries;
}

ServerEntries ServerRegistry::read() const {
  return readUnlocked();
}

std::optional<ClassRegistration> ServerRegistry::findClass(const Guid& clsid) const {
  for (const auto& c : read().classes)
    if (c.clsid == clsid) return c;
  return std::nullopt;
}

std::optional<Guid> ServerRegistry::findProgId(std::string_view progId) const {
  for (const auto& p : read().progIds)
    if (p.progId == progId) return p.clsid;
  return std::nullopt;
}

std::optional<TypeLibRegistration> ServerRegistry::findTypeLib(const Guid& libid) const {
  for (const auto& t : read().typeLibs)
    if (t.libid == libid) return t;
  return std::nullopt;
}

void ServerRegistry::write(const ServerEntries& entries) const {
  std::ostringstream text;
  text << kHeader << '\n';
  for (const std::string& line : entries.lines()) text << line << '\n';
  const std::string content = text.str();

  const fs::path dir = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  std::string temp = (dir / ("." + file_.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) systemFailure("Cannot create a temporary file in " + dir.string(), errno);
  const auto fail = [&](const std::string& what) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    systemFailure(what, err);
  };
  if (::fchmod(fd, 0644) != 0) fail("Cannot set the mode of " + temp);
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("Cannot write " + temp);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fail("Cannot flush " + temp);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    systemFailure("Cannot write " + temp, err);
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    systemFailure("Cannot replace " + file_.string(), err);
  }
}

void ServerRegistry::add(const ServerEntries& added) {
  ServerEntries normalised = added;
  for (auto& c : normalised.classes) {
    checkToken(c.threadingModel, "threading model");
    if (c.progId.empty()) c.progId = "-";
    checkToken(c.progId, "program identifier");
    checkPath(c.serverPath);
    c.serverPath = canonicalModulePath(c.serverPath);
  }
  for (auto& p : normalised.progIds) checkToken(p.progId, "program identifier");
  for (auto& t : normalised.typeLibs) {
    checkToken(t.name, "type library name");
    checkPath(t.path);
    t.path = canonicalModulePath(t.path);
  }

  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  FileLock lock(file_);
  ServerEntries entries = readUnlocked();
  for (const auto& c : normalised.classes)
    upsert(entries.classes, c, [](const auto& a, const auto& b) { return a.clsid == b.clsid; });
  for (const auto& p : normalised.progIds)
    upsert(entries.progIds, p, [](const auto& a, const auto& b) { return a.progId == b.progId; });
  for (const auto& t : normalised.typeLibs)
    upsert(entries.typeLibs, t, [](const auto& a, const auto& b) {
      return a.libid == b.libid && a.majorVersion == b.majorVersion &&
             a.minorVersion == b.minorVersion;
    });
  write(entries);
}

namespace {

// Splits the entries into those of the module file at canonical `path` and all others.
std::pair<ServerEntries, ServerEntries> partition(const ServerEntries& entries,
                                                  const std::string& path) {
  ServerEntries mine, others;
  for (const auto& c : entries.classes) (c.serverPath == path ? mine : others).classes.push_back(c);
  for (const auto& p : entries.progIds) {
    bool leadsToMine = false;
    for (const auto& c : mine.classes) leadsToMine |= c.clsid == p.clsid;
    (leadsToMine ? mine : others).progIds.push_back(p);
  }
  for (const auto& t : entries.typeLibs) (t.path == path ? mine : others).typeLibs.push_back(t);
  return {std::move(mine), std::move(others)};
}

}  // namespace

ServerEntries ServerRegistry::moduleEntries(const std::string& modulePath) const {
  return partition(read(), canonicalModulePath(modulePath)).first;
}

ServerEntries ServerRegistry::removeModule(const std::string& modulePath) {
  const std::string path = canonicalModulePath(modulePath);
  std::error_code ec;
  if (!fs::exists(file_, ec)) return {};
  FileLock lock(file_);
  auto [removed, kept] = partition(readUnlocked(), path);
  if (!removed.empty()) write(kept);
  return removed;
}

}  // namespace platform
