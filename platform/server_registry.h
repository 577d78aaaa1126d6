#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/guid.h"

namespace platform {

// A class served by a module file: its threading model and program identifier ("-" when none).
struct ClassRegistration {
  Guid clsid;
  std::string threadingModel;
  std::string progId;
  std::string serverPath;
  friend bool operator==(const ClassRegistration&, const ClassRegistration&) = default;
};

struct ProgIdRegistration {
  std::string progId;
  Guid clsid;
  friend bool operator==(const ProgIdRegistration&, const ProgIdRegistration&) = default;
};

struct TypeLibRegistration {
  Guid libid;
  std::uint16_t majorVersion = 0;
  std::uint16_t minorVersion = 0;
  std::string name;
  std::string path;
  friend bool operator==(const TypeLibRegistration&, const TypeLibRegistration&) = default;
};

struct TARN_API ServerEntries {
  std::vector<ClassRegistration> classes;
  std::vector<ProgIdRegistration> progIds;
  std::vector<TypeLibRegistration> typeLibs;

  bool empty() const noexcept { return classes.empty() && progIds.empty() && typeLibs.empty(); }
  // One text line per entry, as the registry file holds them:
  //   class {CLSID} <threading model> <program id> <module path>
  //   progid <program id> {CLSID}
  //   typelib {LIBID} <major>.<minor> <name> <module path>
  std::vector<std::string> lines() const;
  friend bool operator==(const ServerEntries&, const ServerEntries&) = default;
};

// The table of in-process servers that module registration writes: class identifier -> module
// file and threading model, program identifier -> class identifier, type library -> module file.
// Kept in a small text file that is rewritten atomically (a temporary file in the same
// directory, then renamed over the old one) under an advisory lock, so that readers never see
// half a file and concurrent registrations do not lose each other's entries.
//
// The file must be a regular file. A symbolic link is followed to its target, and the target is
// replaced in its own directory, keeping its mode; a file that is not writable (no write
// permission for anyone, or none for this process) is refused, as is anything that is not a
// regular file (a directory, a device, a named pipe). Failures raise AutomationError in words.
class TARN_API ServerRegistry {
 public:
  explicit ServerRegistry(std::filesystem::path file);
  // $TARN_SERVER_REGISTRY when set, else tarn/server-registry under $XDG_DATA_HOME, else under
  // ~/.local/share.
  static std::filesystem::path defaultFile();
  static ServerRegistry user() { return ServerRegistry(defaultFile()); }

  const std::filesystem::path& file() const noexcept { return file_; }

  // Every entry; a missing file holds none. A line that cannot be read raises an AutomationError.
  ServerEntries read() const;
  std::optional<ClassRegistration> findClass(const Guid& clsid) const;
  std::optional<Guid> findProgId(std::string_view progId) const;
  std::optional<TypeLibRegistration> findTypeLib(const Guid& libid) const;

  // The entries of the module file `modulePath`: the classes it serves, the program identifiers
  // that lead to those classes, the type libraries it holds. With `servedClasses`, the classes
  // the module serves, also the program identifiers left over from an earlier, partly undone
  // registration: those that lead to one of these classes while no module serves it.
  ServerEntries moduleEntries(const std::string& modulePath,
                              std::span<const Guid> servedClasses = {}) const;

  // Adds the entries; an entry with the same key (class id, program id, library id and version)
  // is replaced where it stands. Module paths are recorded in canonical form.
  void add(const ServerEntries& entries);
  // Removes the entries of the module file `modulePath` (as moduleEntries) and nothing else;
  // the file itself need not exist any more. Returns the removed entries.
  ServerEntries removeModule(const std::string& modulePath,
                             std::span<const Guid> servedClasses = {});

 private:
  ServerEntries readUnlocked() const;

  std::filesystem::path file_;
};

// A module path in the form the registry records and compares: absolute, normalised, and with
// symbolic links resolved as far as the file exists.
TARN_API std::string canonicalModulePath(const std::string& path);

}  // namespace platform
