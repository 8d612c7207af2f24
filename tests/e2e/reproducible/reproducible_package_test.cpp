// The same source gives the same packages, whatever folder it is built in and whatever the
// umask of the one who builds it: nothing of the source or build folder, no time of the
// build and no mode the umask gives reaches the programs, their debug information, the
// compressed table of function names or the archives. A copy of the source in a folder of
// another name and length, checked out and built under umask 002 (many users' default), is
// built as this build was and packaged; its .deb and .ddeb must equal this build's byte for
// byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program/processes.h"
#include "support/find_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using program_e2e::Launch;
using program_e2e::ReadFile;
using program_e2e::RunToEnd;
using test_support::ScratchDir;

struct Outcome {
  std::string output;
  int exit_code = -1;
};

Outcome RunProgram(std::vector<std::string> argv, int timeout_ms = 120000) {
  Outcome run;
  run.output = RunToEnd(Launch{std::move(argv), {}, {}, {}}, timeout_ms, &run.exit_code);
  return run;
}

// The package of the given extension in folder; empty when there is none.
std::string PackageIn(const std::string& folder, const std::string& extension) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == extension) return entry.path();
  return {};
}

// An entry of an extracted package: its mode and what it holds (a link's target).
struct Entry {
  fs::perms mode;
  std::string contents;
};

std::string Octal(fs::perms mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & fs::perms::all));
  return text;
}

// Where two packages differ, entry by entry (the control files under DEBIAN/ too): in what
// a file holds, or in the mode of a file or folder.
std::string Differences(const std::string& one, const std::string& other) {
  ScratchDir trees;
  const std::string dpkg_deb = test_support::FindProgram("dpkg-deb");
  std::map<std::string, Entry> entries[2];
  const std::string packages[2] = {one, other};
  for (int i = 0; i < 2; ++i) {
    const std::string tree = trees / std::to_string(i);
    RunProgram({dpkg_deb, "--raw-extract", packages[i], tree});
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
      const std::string name = fs::relative(entry.path(), tree).string();
      Entry& found = entries[i][name];
      found.mode = entry.symlink_status().permissions();
      if (entry.is_symlink()) found.contents = "-> " + fs::read_symlink(entry.path()).string();
      else if (entry.is_regular_file()) found.contents = ReadFile(entry.path());
    }
  }
  std::string differences;
  for (const auto& [name, entry] : entries[0]) {
    auto other_entry = entries[1].find(name);
    if (other_entry == entries[1].end()) {
      differences += name + " only in the first\n";
      continue;
    }
    if (other_entry->second.contents != entry.contents) differences += name + " differs\n";
    if (other_entry->second.mode != entry.mode)
      differences += name + " has mode " + Octal(entry.mode) + " in the first, " + Octal(other_entry->second.mode) + " in the second\n";
  }
  for (const auto& [name, entry] : entries[1])
    if (!entries[0].count(name)) differences += name + " only in the second\n";
  return differences.empty() ? "the same files: the archives themselves differ\n" : differences;
}

// The umask of this process and what it starts, for as long as it lives.
class Umask {
 public:
  explicit Umask(mode_t mask) : m_saved(::umask(mask)) {}
  ~Umask() { ::umask(m_saved); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t m_saved;
};

// It builds the program once more (the program's part of the normal build, without the
// tests), at low priority beside the other tests.
TEST(ReproduciblePackageTest, TheSourceBuiltInAnotherFolderUnderAnotherUmaskGivesTheSamePackages) {
  for (const char* tool : {"git", "dpkg-deb", "dpkg-shlibdeps", "nice"})
    if (test_support::FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  const std::string deb = PackageIn(TAVELON_TEST_PACKAGES, ".deb");
  const std::string ddeb = PackageIn(TAVELON_TEST_PACKAGES, ".ddeb");
  ASSERT_FALSE(deb.empty() || ddeb.empty()) << "this build's packages (install_e2e_packages) in " TAVELON_TEST_PACKAGES;

  // The source as it stands, tracked and new files alike, in a folder of another name and
  // length than this build's source. It lies in this build's folder, so that a compiler
  // launcher which rewrites paths under a base folder (ccache's base_dir) treats both builds
  // alike, as it would not a copy in the temporary folder.
  Outcome files = RunProgram({test_support::FindProgram("git"), "-C", TAVELON_SOURCE_DIR, "ls-files", "-z", "--cached", "--others",
                       "--exclude-standard"});
  if (files.exit_code != 0) GTEST_SKIP() << "the source is not a git checkout: " << files.output;
  // Its folders, the build's and the packages' are made under umask 002, and its files are
  // group-writable, as git checks them out under that umask.
  Umask group_writable(002);
  ScratchDir scratch(TAVELON_TEST_BINARY_DIR);
  const std::string source = scratch / "another/source-folder";
  std::istringstream names(files.output);
  for (std::string name; std::getline(names, name, '\0');) {
    const fs::path from = fs::path(TAVELON_SOURCE_DIR) / name;
    if (!fs::exists(fs::symlink_status(from))) continue;  // deleted, not yet committed
    const fs::path to = fs::path(source) / name;
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::copy_symlinks);
    if (!fs::is_symlink(to)) fs::permissions(to, fs::perms::group_write, fs::perm_options::add);
  }

  const std::string build = source + "/build-elsewhere";
  Outcome configure = RunProgram({CMAKE_PROGRAM, "-S", source, "-B", build, "-G", CMAKE_GENERATOR_NAME, "-C", TAVELON_SAME_BUILD});
  ASSERT_EQ(configure.exit_code, 0) << configure.output;
  Outcome compile = RunProgram({test_support::FindProgram("nice"), "-n", "10", CMAKE_PROGRAM, "--build", build}, 2700000);
  ASSERT_EQ(compile.exit_code, 0) << compile.output;
  const std::string packages = scratch / "packages";
  Outcome cpack = RunProgram({CPACK_PROGRAM, "-G", "DEB", "--config", build + "/CPackConfig.cmake", "-B", packages}, 600000);
  ASSERT_EQ(cpack.exit_code, 0) << cpack.output;

  for (const auto& [ours, theirs] : {std::pair{deb, PackageIn(packages, ".deb")}, std::pair{ddeb, PackageIn(packages, ".ddeb")}}) {
    SCOPED_TRACE(fs::path(ours).filename().string());
    ASSERT_FALSE(theirs.empty()) << cpack.output;
    EXPECT_EQ(fs::path(ours).filename(), fs::path(theirs).filename());
    if (ReadFile(ours) != ReadFile(theirs)) ADD_FAILURE() << "the packages differ:\n" << Differences(ours, theirs);
  }
}

}  // namespace
