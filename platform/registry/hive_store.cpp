#include "platform/registry/hive_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/registry/hive_files.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"

namespace platform::registry {

std::atomic<bool> g_write_denied{false};

namespace {

// ---- telling problems ----

struct Reporting {
  std::mutex lock;
  ProblemReporter reporter;
  std::map<std::string, std::string> last_problem;  // per hive file, so each is told once
};

Reporting& TheReporting() {
  static Reporting* reporting = new Reporting;  // used from static destructors too
  return *reporting;
}

void Tell(const std::string& problem) {
  ProblemReporter reporter;
  {
    std::lock_guard<std::mutex> hold(TheReporting().lock);
    reporter = TheReporting().reporter;
  }
  std::string text = "registry: " + problem;
  if (reporter) reporter(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}

// What reading found wrong with a file: told once, until the file reads well again.
void TellReadProblem(const std::string& path, const std::string& problem) {
  {
    std::lock_guard<std::mutex> hold(TheReporting().lock);
    std::string& last = TheReporting().last_problem[path];
    if (last == problem) return;
    last = problem;
  }
  Tell(problem);
}

void ClearReadProblem(const std::string& path) {
  std::lock_guard<std::mutex> hold(TheReporting().lock);
  TheReporting().last_problem.erase(path);
}

// Told every time: each one is a setting lost.
void TellNotSaved(const std::string& what, const std::string& reason) { Tell(what + " was not saved: " + reason); }

// ---- reading ----

const char* FileName(Hive hive) { return hive == Hive::kLocalMachine ? "local_machine.hive" : "current_user.hive"; }

constexpr const char* kNoPlace = "no place for the settings: set TAVELON_REGISTRY_DIR or HOME";

HiveRoot EmptyHive() {
  auto root = std::make_shared<HiveKey>();
  root->OpenOrAddSubkey("Software");
  return root;
}

struct Snapshot {
  std::string path;    // empty when there is no registry directory
  bool found = false;  // whether there is a file
  std::string text;    // the file's bytes
  HiveRoot root;
  std::string damage;  // why the text is not a hive, when it is not
  bool refused = false;
  LONG error = ERROR_SUCCESS;  // what a writer gets when refused
  std::string reason;          // why refused
};

// The last text read or written of each hive file, with its tree. A file is parsed again
// only when its text differs: the text, never its times or inode number (which another
// writer's new file can repeat), tells whether it changed.
struct Parsed {
  std::string path;
  std::string text;
  HiveRoot root;
  std::string damage;
};

struct ParsedHives {
  std::mutex lock;
  Parsed hives[2];
};

ParsedHives& TheParsedHives() {
  static ParsedHives* parsed = new ParsedHives;  // used from static destructors too
  return *parsed;
}

Parsed& ParsedOf(Hive hive) { return TheParsedHives().hives[hive == Hive::kLocalMachine ? 0 : 1]; }

void Remember(Hive hive, const std::string& path, const std::string& text, HiveRoot root, const std::string& damage) {
  std::lock_guard<std::mutex> hold(TheParsedHives().lock);
  ParsedOf(hive) = Parsed{path, text, std::move(root), damage};
}

// Fills s.root (and s.damage) from s.text.
void Parse(Hive hive, Snapshot& s) {
  {
    std::lock_guard<std::mutex> hold(TheParsedHives().lock);
    const Parsed& last = ParsedOf(hive);
    if (last.root && last.path == s.path && last.text == s.text) {
      s.root = last.root;
      s.damage = last.damage;
      return;
    }
  }
  auto root = std::make_shared<HiveKey>();
  if (!DecodeHive(s.text, root.get(), &s.damage)) *root = HiveKey{};
  root->OpenOrAddSubkey("Software");
  s.root = root;
  Remember(hive, s.path, s.text, s.root, s.damage);
}

void Refuse(Snapshot& s, LONG error, std::string reason) {
  s.refused = true;
  s.error = error;
  s.reason = std::move(reason);
}

Snapshot ReadSnapshot(Hive hive) {
  Snapshot s;
  std::string dir = RegistryDirectory();
  if (dir.empty()) {
    Refuse(s, ERROR_PATH_NOT_FOUND, kNoPlace);
  } else {
    s.path = dir + "/" + FileName(hive);
    struct stat st {};
    bool dir_exists = ::stat(dir.c_str(), &st) == 0 || errno != ENOENT;
    std::string dir_problem = dir_exists ? DirectoryProblem(dir) : "";
    if (!dir_problem.empty()) {
      Refuse(s, ERROR_ACCESS_DENIED, dir_problem);
    } else if (dir_exists) {
      std::string problem;
      LONG error = ERROR_SUCCESS;
      ReadResult result = ReadHiveFile(s.path, &s.text, &problem, &error);
      if (result == ReadResult::kRefused) Refuse(s, error, problem);
      if (result == ReadResult::kRead) {
        s.found = true;
        Parse(hive, s);
      }
    }
  }
  if (!s.root) s.root = EmptyHive();
  return s;
}

void TellReading(const Snapshot& s) {
  if (s.refused) {
    TellReadProblem(s.path, s.reason + ": settings refused");
  } else if (!s.damage.empty()) {
    TellReadProblem(s.path, s.path + " is damaged (" + s.damage +
                                "): settings read as empty; the file will be kept aside at the next change");
  } else {
    ClearReadProblem(s.path);
  }
}

// ---- writing ----

// ERROR_SUCCESS when the registry directory exists (made now when missing) and is safe.
LONG PrepareDirectory(const std::string& dir, const std::string& what) {
  if (dir.empty()) {
    TellNotSaved(what, kNoPlace);
    return ERROR_PATH_NOT_FOUND;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 && !CreateDirectories(dir)) {
    TellNotSaved(what, "cannot create the settings directory " + dir + ": " + std::strerror(errno));
    return ERROR_ACCESS_DENIED;
  }
  // Checked before the lock file is made in it.
  if (std::string problem = DirectoryProblem(dir); !problem.empty()) {
    TellNotSaved(what, problem);
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

// Writes text over the damaged or good file of s; the new tree is remembered. A damaged
// file is kept aside only once its replacement is written, and stays where it is until
// the replacement is in place: whatever fails, the file at s.path is whole, old or new.
LONG Store(Hive hive, const Snapshot& s, const std::string& what, const std::string& text, HiveRoot root) {
  if (text.size() > kMaxHiveFileBytes) {
    TellNotSaved(what, "the change would make " + s.path + " larger than " + std::to_string(kMaxHiveFileBytes) + " bytes");
    return ERROR_DISK_FULL;
  }
  const bool damaged = !s.damage.empty();
  // What a failed write leaves, told with it.
  const char* kept = " (there is still no settings file)";
  if (damaged) kept = " (the damaged file is left in place)";
  else if (s.found) kept = " (the previous settings are kept)";
  std::string problem;
  NewFile file;
  if (LONG result = file.Write(s.path, text, &problem); result != ERROR_SUCCESS) {
    TellNotSaved(what, problem + kept);
    return result;
  }
  std::string aside;
  if (damaged) {
    aside = KeepAside(s.path, s.text, &problem);
    if (aside.empty()) {
      TellNotSaved(what, "the damaged " + s.path + " cannot be kept aside (" + problem + "), so it is left in place");
      return ERROR_CANTWRITE;
    }
  }
  if (LONG result = file.PutInPlace(&problem); result != ERROR_SUCCESS) {
    if (damaged) TakeBackAside(aside);
    TellNotSaved(what, problem + kept);
    return result;
  }
  if (damaged) Tell(s.path + " is damaged (" + s.damage + "): kept aside as " + aside + "; the settings start again from empty");
  Remember(hive, s.path, text, std::move(root), "");
  ClearReadProblem(s.path);
  return ERROR_SUCCESS;
}

}  // namespace

std::string RegistryDirectory() {
  if (const char* dir = std::getenv("TAVELON_REGISTRY_DIR"); dir && *dir) return dir;
  // Relative values of these are not meant to be used, by the XDG rules.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') return std::string(config) + "/tavelon";
  if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.config/tavelon";
  return "";
}

void SetProblemReporter(ProblemReporter reporter) {
  Reporting& r = TheReporting();
  std::lock_guard<std::mutex> hold(r.lock);
  r.reporter = std::move(reporter);
  r.last_problem.clear();
}

HiveRoot LoadHive(Hive hive) {
  Snapshot s = ReadSnapshot(hive);
  TellReading(s);
  return std::move(s.root);
}

LONG LoadHiveForWriting(Hive hive, const std::string& what, HiveRoot* root) {
  if (g_write_denied) return ERROR_ACCESS_DENIED;
  Snapshot s = ReadSnapshot(hive);
  TellReading(s);
  if (s.refused) {
    TellNotSaved(what, s.reason);
    return s.error;
  }
  std::string dir = RegistryDirectory();
  if (::access(dir.c_str(), W_OK) != 0 && errno != ENOENT) {
    TellNotSaved(what, dir + " is not writable: " + std::strerror(errno));
    return ERROR_ACCESS_DENIED;
  }
  *root = std::move(s.root);
  return ERROR_SUCCESS;
}

LONG ChangeHive(Hive hive, const std::string& what, const HiveChange& change) {
  if (g_write_denied) return ERROR_ACCESS_DENIED;
  std::string dir = RegistryDirectory();
  if (LONG error = PrepareDirectory(dir, what); error != ERROR_SUCCESS) return error;
  HiveLock lock;
  std::string problem;
  if (LONG error = lock.Acquire(dir + "/" + FileName(hive), &problem); error != ERROR_SUCCESS) {
    TellNotSaved(what, problem);
    return error;
  }
  RemoveStaleTemporaries(dir + "/" + FileName(hive));
  // Read under the lock, so that no other writer's change is lost.
  Snapshot s = ReadSnapshot(hive);
  if (s.refused) {
    TellReading(s);
    TellNotSaved(what, s.reason);
    return s.error;
  }
  HiveKey root = *s.root;
  if (LONG result = change(root); result != ERROR_SUCCESS) return result;
  if (root == *s.root) return ERROR_SUCCESS;
  std::string text = EncodeHive(root);
  return Store(hive, s, what, text, std::make_shared<const HiveKey>(std::move(root)));
}

}  // namespace platform::registry
