// The same source gives the same packages, whatever folder it is built in: nothing of the
// source or build folder, and no time of the build, reaches the programs, their debug
// information, the compressed table of function names or the archives. A copy of the
// source in a folder of another name and length is built as this build was and packaged;
// its .deb and .ddeb must equal this build's byte for byte.
#include <gtest/gtest.h>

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

// Where two packages differ, file by file (the control files under DEBIAN/ too).
std::string Differences(const std::string& one, const std::string& other) {
  ScratchDir trees;
  const std::string dpkg_deb = test_support::FindProgram("dpkg-deb");
  std::map<std::string, std::string> contents[2];
  const std::string packages[2] = {one, other};
  for (int i = 0; i < 2; ++i) {
    const std::string tree = trees / std::to_string(i);
    RunProgram({dpkg_deb, "--raw-extract", packages[i], tree});
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
      const std::string name = fs::relative(entry.path(), tree).string();
      if (entry.is_symlink()) contents[i][name] = "-> " + fs::read_symlink(entry.path()).string();
      else if (entry.is_regular_file()) contents[i][name] = ReadFile(entry.path());
    }
  }
  std::string differences;
  for (const auto& [name, bytes] : contents[0]) {
    auto other_file = contents[1].find(name);
    if (other_file == contents[1].end()) differences += name + " only in the first\n";
    else if (other_file->second != bytes) differences += name + " differs\n";
  }
  for (const auto& [name, bytes] : contents[1])
    if (!contents[0].count(name)) differences += name + " only in the second\n";
  return differences.empty() ? "the same files: the archives themselves differ\n" : differences;
}

// It builds the program once more (the program's part of the normal build, without the
// tests), at low priority beside the other tests.
TEST(ReproduciblePackageTest, TheSourceBuiltInAnotherFolderGivesTheSamePackages) {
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
  ScratchDir scratch(TAVELON_TEST_BINARY_DIR);
  const std::string source = scratch / "another/source-folder";
  std::istringstream names(files.output);
  for (std::string name; std::getline(names, name, '\0');) {
    const fs::path from = fs::path(TAVELON_SOURCE_DIR) / name;
    if (!fs::exists(fs::symlink_status(from))) continue;  // deleted, not yet committed
    fs::create_directories((fs::path(source) / name).parent_path());
    fs::copy(from, fs::path(source) / name, fs::copy_options::copy_symlinks);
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
