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
namespace {

std::atomic<bool> g_write_denied{false};

struct Reporting {
  std::mutex lock;
  ProblemReporter reporter;
  std::map<std::string, std::string> last_problem;  // per hive file, so each is told once
};

Reporting& TheReporting() {
  static Reporting* reporting = new Reporting;  // used from static destructors too
  return *reporting;
}

void Report(const std::string& path, const std::string& problem) {
  Reporting& r = TheReporting();
  ProblemReporter reporter;
  {
    std::lock_guard<std::mutex> hold(r.lock);
    std::string& last = r.last_problem[path];
    if (last == problem) return;
    last = problem;
    reporter = r.reporter;
  }
  std::string text = "registry: " + problem;
  if (reporter) reporter(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}

void ClearProblem(const std::string& path) {
  Reporting& r = TheReporting();
  std::lock_guard<std::mutex> hold(r.lock);
  r.last_problem.erase(path);
}

const char* FileName(Hive hive) { return hive == Hive::kLocalMachine ? "local_machine.hive" : "current_user.hive"; }

struct Snapshot {
  std::string path;  // empty when there is no registry directory
  HiveKey root;
  bool refused = false;
  bool corrupt = false;
  LONG error = ERROR_SUCCESS;  // what a writer gets when refused
  std::string problem;
};

void Refuse(Snapshot& s, LONG error, std::string problem) {
  s.refused = true;
  s.error = error;
  s.problem = std::move(problem);
}

Snapshot ReadSnapshot(Hive hive) {
  Snapshot s;
  std::string dir = RegistryDirectory();
  if (dir.empty()) {
    Refuse(s, ERROR_PATH_NOT_FOUND, "no place for the settings: set TAVELON_REGISTRY_DIR or HOME");
  } else {
    s.path = dir + "/" + FileName(hive);
    struct stat st {};
    bool dir_exists = ::stat(dir.c_str(), &st) == 0 || errno != ENOENT;
    std::string dir_problem = dir_exists ? DirectoryProblem(dir) : "";
    std::string text;
    if (!dir_problem.empty()) {
      Refuse(s, ERROR_ACCESS_DENIED, dir_problem + ": settings refused");
    } else if (dir_exists) {
      ReadResult result = ReadHiveFile(s.path, &text, &s.problem, &s.error);
      if (result == ReadResult::kRefused) Refuse(s, s.error, s.problem + ": settings refused");
      if (result == ReadResult::kRead) {
        std::string error;
        s.corrupt = !DecodeHive(text, &s.root, &error);
        if (s.corrupt) {
          s.root = HiveKey{};
          s.problem = s.path + " is damaged (" + error + "): settings read as empty; the file will be kept aside at the next change";
        }
      }
    }
  }
  s.root.OpenOrAddSubkey("Software");
  return s;
}

void ReportSnapshot(const Snapshot& s) {
  if (!s.problem.empty()) Report(s.path, s.problem);
  else ClearProblem(s.path);
}

LONG WriteSnapshot(Snapshot& s, const std::string& text) {
  if (text.size() > kMaxHiveFileBytes) {
    Report(s.path, "a change would make " + s.path + " larger than " + std::to_string(kMaxHiveFileBytes) + " bytes: refused");
    return ERROR_DISK_FULL;
  }
  if (s.corrupt) {
    std::string aside = KeepAside(s.path);
    if (aside.empty()) {
      Report(s.path, "cannot move the damaged " + s.path + " aside, so it is not overwritten");
      return ERROR_CANTWRITE;
    }
    Report(s.path, "the damaged " + s.path + " was kept aside as " + aside);
  }
  std::string problem;
  LONG result = ReplaceFileAtomically(s.path, text, &problem);
  if (result != ERROR_SUCCESS) Report(s.path, problem);
  else ClearProblem(s.path);
  return result;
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

void SetWriteAccessDeniedForTest(bool denied) { g_write_denied = denied; }

HiveKey LoadHive(Hive hive) {
  Snapshot s = ReadSnapshot(hive);
  ReportSnapshot(s);
  return std::move(s.root);
}

LONG CheckHiveWritable(Hive hive) {
  if (g_write_denied) return ERROR_ACCESS_DENIED;
  Snapshot s = ReadSnapshot(hive);
  ReportSnapshot(s);
  if (s.refused) return s.error;
  std::string dir = RegistryDirectory();
  if (::access(dir.c_str(), W_OK) != 0 && errno != ENOENT) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

LONG ChangeHive(Hive hive, const HiveChange& change) {
  if (g_write_denied) return ERROR_ACCESS_DENIED;
  std::string dir = RegistryDirectory();
  if (!dir.empty() && !CreateDirectories(dir)) {
    Report(dir, "cannot create the settings directory " + dir + ": " + std::strerror(errno));
    return ERROR_ACCESS_DENIED;
  }
  Snapshot probe = ReadSnapshot(hive);
  if (probe.path.empty() || probe.refused) {
    ReportSnapshot(probe);
    return probe.error;
  }
  HiveLock lock;
  std::string problem;
  if (LONG error = lock.Acquire(probe.path, &problem); error != ERROR_SUCCESS) {
    Report(probe.path, problem);
    return error;
  }
  RemoveStaleTemporaries(probe.path);
  Snapshot s = ReadSnapshot(hive);  // again, now that no other writer can change it
  if (s.refused) {
    ReportSnapshot(s);
    return s.error;
  }
  if (s.corrupt) Report(s.path, s.problem);
  std::string before = EncodeHive(s.root);
  if (LONG result = change(s.root); result != ERROR_SUCCESS) return result;
  std::string after = EncodeHive(s.root);
  if (after == before) return ERROR_SUCCESS;
  return WriteSnapshot(s, after);
}

}  // namespace platform::registry
