/*
 * Keeps a line-based text file of in-process server registrations with three kinds of line (class,
 * progid, typelib): parseLine turns each line into a ServerEntries entry, and ServerEntries::lines
 * writes them back in the same field order. The two writers, add and removeModule, follow one
 * sequence: resolve symbolic links, take the lock file beside the target, resolve again, check
 * that the file is writable, read it, merge or partition the entries, then replace the file
 * through a temporary file and rename. Readers (read, the find methods, moduleEntries) take no
 * lock and reread the file on every call.
 */
#include "platform/server_registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Passed as the source of every AutomationError raised here.
constexpr const char* kSource = "ServerRegistry";
// Written as the first line of every rewrite; readFile skips it like any line starting with '#'.
constexpr const char* kHeader =
    "# In-process servers registered by their modules; one entry per line.";

// Callers pass an errno they saved before any other call, because later calls could overwrite it.
[[noreturn]] void systemFailure(const std::string& what, int err) {
  throw AutomationError(error::kFail, what + ": " + std::strerror(err), kSource);
}

const char* fileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Masks off the file-type bits and keeps only the permission bits, so a regular file with mode
// 0100644 gives "0644".
std::string octal(mode_t mode) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
  return buf;
}

// The file the registry path stands for: symbolic links followed to their final target, so that
// a rewrite replaces the target and leaves the links in place. `status` is empty when the
// target does not exist yet.
struct Target {
  fs::path path;
  std::optional<struct stat> status;
};

// The loop runs for hops 0 to 40, so a chain of 40 links resolves, and a 41st link ends with
// ELOOP.
Target resolve(const fs::path& file) {
  constexpr int kMaxLinks = 40;
  fs::path path = file;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      // A missing file, or the missing target of a dangling link, is not an error: the path is
      // returned so a writer can create the file there.
      if (errno == ENOENT) return {path, std::nullopt};
      systemFailure("Cannot reach the server registry " + path.string(), errno);
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode))
        throw AutomationError(error::kInvalidArgument,
                              "The server registry " + path.string() + " is " +
                                  fileKind(st.st_mode) + ", not a regular file",
                              kSource);
      return {path, st};
    }
    std::error_code ec;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) systemFailure("Cannot read the link " + path.string(), ec.value());
    // A relative link target is taken relative to the link's own directory, not the working
    // directory.
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  systemFailure("Cannot reach the server registry " + file.string(), ELOOP);
}

// Refuses a registry file that its permissions keep from being written; the file stays as it is.
void checkWritable(const Target& target) {
  // A file that does not exist yet has nothing to check; write creates it.
  if (!target.status) return;
  // Refuses the file when no write bit is set at all, or when access() denies write permission to
  // this process.
  if ((target.status->st_mode & 0222) == 0 || ::access(target.path.c_str(), W_OK) != 0)
    throw AutomationError(error::kAccessDenied,
                          "The server registry " + target.path.string() + " is read-only (mode " +
                              octal(target.status->st_mode) + ")",
                          kSource);
}

// Fields on a line are separated by blanks, so a token holding whitespace would shift every later
// field when the line is read back.
void checkToken(const std::string& token, const char* what) {
  if (token.empty() || token.find_first_of(" \t\r\n") != std::string::npos)
    throw AutomationError(
        error::kInvalidArgument,
        std::string("Invalid ") + what + " for the server registry: \"" + token + "\"", kSource);
}

// The path is the last field and may hold blanks, but a line break would split the entry across
// lines.
void checkPath(const std::string& path) {
  if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
    throw AutomationError(error::kInvalidArgument,
                          "Invalid module path for the server registry: \"" + path + "\"", kSource);
}

// Splits off `count` blank-separated words; the rest of the line (which may hold blanks) is
// returned as the last element.
std::optional<std::vector<std::string>> split(const std::string& line, std::size_t count) {
  // Returns count + 1 parts: split("progid A.B {…}", 2) gives "progid", "A.B" and the braced rest.
  // Two blanks in a row, or nothing after the last blank, fails the split.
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
  // Only the 38-character braced form is accepted, before Guid::parse is tried.
  if (text.size() != 38) return std::nullopt;
  try {
    return Guid::parse(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> versionOf(const std::string& text) {
  // The trailing %c catches anything after the minor number: "1.2" converts 2 items and is
  // accepted, while "1.2x" or "1.2 " converts 3 and is refused. Values above 0xFFFF are refused as
  // well.
  unsigned major = 0, minor = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%u.%u%c", &major, &minor, &extra) != 2 || major > 0xFFFF ||
      minor > 0xFFFF)
    return std::nullopt;
  return std::pair{static_cast<std::uint16_t>(major), static_cast<std::uint16_t>(minor)};
}

// Part 0 is the keyword itself, so the fields start at index 1. For a class line they are clsid,
// threading model, program identifier and module path, in the order lines() writes them. A line of
// any other kind returns false.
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
  // O_NOFOLLOW refuses a lock file that is a symbolic link. The descriptor is closed before
  // throwing because the destructor does not run when the constructor throws.
  explicit FileLock(const fs::path& registry) {
    const std::string path = registry.string() + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) systemFailure("Cannot create the lock file " + path, errno);
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int err = errno;
        ::close(fd_);
        systemFailure("Cannot lock " + path, err);
      }
    }
  }
  // Closing the descriptor also releases the flock.
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// Replaces the first matching entry in place, so it keeps its position; otherwise the entry is
// appended.
template <class T, class Same>
void upsert(std::vector<T>& list, const T& entry, Same same) {
  for (T& existing : list)
    if (same(existing, entry)) {
      existing = entry;
      return;
    }
  list.push_back(entry);
}

// A missing file gives empty entries. errno is saved first because fs::exists could change it. Any
// line that is not blank, not a comment and not parseable fails the whole read, and the message
// names path:line.
ServerEntries readFile(const fs::path& path) {
  ServerEntries entries;
  std::ifstream in(path);
  if (!in) {
    const int err = errno;
    std::error_code ec;
    if (!fs::exists(path, ec)) return entries;
    systemFailure("Cannot read the server registry " + path.string(), err);
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    if (!parseLine(line, entries))
      throw AutomationError(
          error::kBadFormat,
          path.string() + ":" + std::to_string(number) + ": unreadable server registry entry",
          kSource);
  }
  // bad() separates a real read error from the ordinary end of file that stops getline.
  if (in.bad()) systemFailure("Cannot read the server registry " + path.string(), errno);
  return entries;
}

// The temporary file lives in the same directory as the target, so rename can replace the target
// in one step; its name starts with '.', and mkstemp fills in the XXXXXX.
void write(const Target& target, const ServerEntries& entries) {
  std::ostringstream text;
  text << kHeader << '\n';
  for (const std::string& line : entries.lines()) text << line << '\n';
  const std::string content = text.str();

  const fs::path& file = target.path;
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temp = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) systemFailure("Cannot create a temporary file in " + dir.string(), errno);
  // Saves errno before close and unlink can overwrite it, then removes the partial temporary file.
  const auto fail = [&](const std::string& what) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    systemFailure(what, err);
  };
  // The new file takes the old one's mode, and its owner where we may give it away.
  const mode_t mode = target.status ? target.status->st_mode & 07777 : 0644;
  if (::fchmod(fd, mode) != 0) fail("Cannot set the mode of " + temp);
  // Ownership is changed only when it differs from the process's own, and a failure is ignored, so
  // the new file can stay owned by the writing process.
  if (target.status &&
      (target.status->st_uid != ::geteuid() || target.status->st_gid != ::getegid()))
    (void)::fchown(fd, target.status->st_uid, target.status->st_gid);
  // Retries interrupted writes and resumes after partial ones; a write that returns 0 counts as
  // failure.
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("Cannot write " + temp);
    done += static_cast<std::size_t>(n);
  }
  // The data reaches the disk before the rename points the registry name at it.
  if (::fsync(fd) != 0) fail("Cannot flush " + temp);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    systemFailure("Cannot write " + temp, err);
  }
  // Readers see either the whole old file or the whole new one.
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    systemFailure("Cannot replace " + file.string(), err);
  }
}

}  // namespace

// Lines come out as all classes, then program identifiers, then type libraries; each line matches
// the layout parseLine reads.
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

// Resolves links in the existing part of the path and falls back to a lexical cleanup on error, so
// that two spellings of one module compare equal in partition.
std::string canonicalModulePath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path), ec);
  if (ec) p = fs::absolute(path).lexically_normal();
  return p.string();
}

ServerRegistry::ServerRegistry(fs::path file) : file_(std::move(file)) {}

// Order of precedence: TARN_SERVER_REGISTRY, then XDG_DATA_HOME (only when it is absolute), then
// HOME, then the password entry. With HOME=/home/u the result is
// /home/u/.local/share/tarn/server-registry.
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
  return readFile(resolve(file_).path);
}

ServerEntries ServerRegistry::read() const {
  return readUnlocked();
}

// Each lookup rereads the file and returns the first match.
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

// Every entry is validated before the file is touched. An empty program identifier becomes "-" so
// that the class line keeps its field count.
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

  // Directories are created before locking because the lock file sits next to the registry.
  Target target = resolve(file_);
  if (!target.status && target.path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(target.path.parent_path(), ec);
    if (ec)
      systemFailure("Cannot create the directory " + target.path.parent_path().string() +
                        " of the server registry",
                    ec.value());
  }
  FileLock lock(target.path);
  // Another writer may have created or replaced the file between the first resolve and the lock.
  target = resolve(file_);  // as it is now that no other writer is at work
  checkWritable(target);
  ServerEntries entries = readFile(target.path);
  for (const auto& c : normalised.classes)
    upsert(entries.classes, c, [](const auto& a, const auto& b) { return a.clsid == b.clsid; });
  for (const auto& p : normalised.progIds)
    upsert(entries.progIds, p, [](const auto& a, const auto& b) { return a.progId == b.progId; });
  // Type libraries are keyed by libid plus version, so several versions of one library can stay
  // registered side by side.
  for (const auto& t : normalised.typeLibs)
    upsert(entries.typeLibs, t, [](const auto& a, const auto& b) {
      return a.libid == b.libid && a.majorVersion == b.majorVersion &&
             a.minorVersion == b.minorVersion;
    });
  write(target, entries);
}

namespace {

// Splits the entries into those of the module file at canonical `path` and all others; see
// moduleEntries for `served`.
std::pair<ServerEntries, ServerEntries> partition(const ServerEntries& entries,
                                                  const std::string& path,
                                                  std::span<const Guid> served) {
  // Classes and type libraries go by module path. A program identifier goes with the module when
  // its class is the module's, or when its clsid is in `served` and no class line exists for it at
  // all.
  ServerEntries mine, others;
  for (const auto& c : entries.classes) (c.serverPath == path ? mine : others).classes.push_back(c);
  const auto hasClass = [](const ServerEntries& e, const Guid& clsid) {
    return std::any_of(e.classes.begin(), e.classes.end(),
                       [&](const ClassRegistration& c) { return c.clsid == clsid; });
  };
  for (const auto& p : entries.progIds) {
    const bool orphanOfServed = std::find(served.begin(), served.end(), p.clsid) != served.end() &&
                                !hasClass(entries, p.clsid);
    (hasClass(mine, p.clsid) || orphanOfServed ? mine : others).progIds.push_back(p);
  }
  for (const auto& t : entries.typeLibs) (t.path == path ? mine : others).typeLibs.push_back(t);
  return {std::move(mine), std::move(others)};
}

}  // namespace

// Reads without the lock, like read().
ServerEntries ServerRegistry::moduleEntries(const std::string& modulePath,
                                            std::span<const Guid> servedClasses) const {
  return partition(read(), canonicalModulePath(modulePath), servedClasses).first;
}

ServerEntries ServerRegistry::removeModule(const std::string& modulePath,
                                           std::span<const Guid> servedClasses) {
  const std::string path = canonicalModulePath(modulePath);
  Target target = resolve(file_);
  // With no file there is nothing to remove; returning early also avoids creating the lock file.
  if (!target.status) return {};
  FileLock lock(target.path);
  target = resolve(file_);
  if (!target.status) return {};
  auto [removed, kept] = partition(readFile(target.path), path, servedClasses);
  // The file is rewritten only when something was actually removed, so a read-only registry is
  // refused only in that case.
  if (!removed.empty()) {
    checkWritable(target);
    write(target, kept);
  }
  return removed;
}

}  // namespace platform
