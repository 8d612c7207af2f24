// The program as a club installs it. `cmake --install` into a scratch root (DESTDIR) puts
// every file in place under /usr and /usr/local; the desktop entry passes
// desktop-file-validate, its deal-file types reach the MIME database, and its icons are the
// program's own icon; the installed program starts on Xvfb from another folder, and its
// window carries the class, process and icon that task bars go by; the Debian package holds
// the same files at the program's version, depends on the libraries the program links and
// passes lintian; its programs are stripped, and a crash report names source lines once
// the debug-symbols package is installed beside them.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "app/resources/register_resources.h"
#include "common/version/program_version.h"
#include "e2e/program/processes.h"
#include "e2e/x11/xvfb_session.h"
#include "platform/user/icon_file.h"
#include "support/find_program.h"
#include "support/opt_mount.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using program_e2e::Launch;
using program_e2e::PollUntil;
using program_e2e::Process;
using program_e2e::ReadFile;
using program_e2e::RunToEnd;
using test_support::ScratchDir;

const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const char* const kDealTypes[] = {"application/x-bridge-bri", "application/x-bridge-dup"};

struct Outcome {
  std::string output;
  int exit_code = -1;
};

Outcome RunProgram(std::vector<std::string> argv, std::vector<std::string> env = {}, int timeout_ms = 60000) {
  Outcome run;
  run.output = RunToEnd(Launch{std::move(argv), std::move(env), {}, {}}, timeout_ms, &run.exit_code);
  return run;
}

// Installs the build into root/<prefix>.
Outcome Install(const std::string& root, const std::string& prefix) {
  return RunProgram({CMAKE_PROGRAM, "--install", TAVELON_BUILD_DIR, "--prefix", prefix}, {"DESTDIR=" + root});
}

std::vector<std::string> InstalledFiles() {
  std::vector<std::string> files = {"bin/tavelon",
                                    "libexec/tavelon/tavelon-crashbox",
                                    "share/applications/tavelon.desktop",
                                    "share/mime/packages/tavelon.xml",
                                    "lib/udev/rules.d/70-tavelon.rules",
                                    "share/doc/tavelon/examples/sample.bri",
                                    "share/doc/tavelon/examples/sample.dup"};
  for (int size : kIconSizes) {
    std::string folder = std::to_string(size) + "x" + std::to_string(size);
    files.push_back("share/icons/hicolor/" + folder + "/apps/tavelon.png");
  }
  return files;
}

bool Executable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) == 0111;
}

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopKeys(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream in(text);
  bool in_group = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') in_group = line == "[Desktop Entry]";
    std::size_t equals = line.find('=');
    if (in_group && equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

std::optional<platform::user::IconPixels> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_BGRA;
  platform::user::IconPixels icon{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  icon.argb.resize(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, icon.argb.data(), 0, nullptr)) return std::nullopt;
  return icon;
}

// Pixels compared as a desktop shows them: fully transparent ones are alike whatever
// their colour bits.
std::uint32_t Shown(std::uint32_t argb) { return (argb >> 24) == 0 ? 0 : argb; }

class InstallE2eTest : public ::testing::Test {
 protected:
  // One install under /usr serves the tests that read what was installed.
  static void SetUpTestSuite() {
    s_root = new ScratchDir;
    s_install = Install(s_root->Path(), "/usr");
  }
  static void TearDownTestSuite() {
    delete s_root;
    s_root = nullptr;
    TearDownPackages();
  }

  void SetUp() override { ASSERT_EQ(s_install.exit_code, 0) << s_install.output; }

  static std::string Usr(const std::string& relative) { return s_root->Path() + "/usr/" + relative; }

  static void RequireTools(const std::vector<std::string>& tools) {
    for (const std::string& tool : tools)
      if (test_support::FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  }

  // The packages of this build: the ones the fixture test install_e2e_packages made, when
  // they are newer than the program; else (this test program run by itself) made here.
  struct Packages {
    ScratchDir folder;
    Outcome cpack;
    std::string deb;   // tavelon
    std::string ddeb;  // tavelon-dbgsym
  };
  static bool FindPackages(const std::string& folder, Packages& packages) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().extension() == ".deb") packages.deb = entry.path();
      if (entry.path().extension() == ".ddeb") packages.ddeb = entry.path();
    }
    if (packages.deb.empty() || packages.ddeb.empty()) return false;
    return fs::last_write_time(packages.deb) >= fs::last_write_time(TAVELON_PROGRAM);
  }
  static const Packages& BuiltPackages() {
    if (!s_packages) {
      s_packages = new Packages;
      if (FindPackages(TAVELON_TEST_PACKAGES, *s_packages)) {
        s_packages->cpack.exit_code = 0;
      } else {
        s_packages->cpack = RunProgram(
            {CPACK_PROGRAM, "-G", "DEB", "--config", TAVELON_BUILD_DIR "/CPackConfig.cmake", "-B", s_packages->folder.Path()},
            {}, 240000);
        s_packages->deb.clear();
        s_packages->ddeb.clear();
        FindPackages(s_packages->folder.Path(), *s_packages);
      }
    }
    return *s_packages;
  }
  static void TearDownPackages() {
    delete s_packages;
    s_packages = nullptr;
  }

  static ScratchDir* s_root;
  static Outcome s_install;
  static Packages* s_packages;
};

ScratchDir* InstallE2eTest::s_root = nullptr;
Outcome InstallE2eTest::s_install;
InstallE2eTest::Packages* InstallE2eTest::s_packages = nullptr;

TEST_F(InstallE2eTest, PutsEveryFileInPlaceUnderEitherPrefix) {
  for (const std::string prefix : {"/usr", "/usr/local"}) {
    SCOPED_TRACE(prefix);
    ScratchDir root;
    Outcome install = Install(root.Path(), prefix);
    ASSERT_EQ(install.exit_code, 0) << install.output;
    for (const std::string& file : InstalledFiles())
      EXPECT_TRUE(fs::is_regular_file(root.Path() + prefix + "/" + file)) << file;
    EXPECT_TRUE(Executable(root.Path() + prefix + "/bin/tavelon"));
    EXPECT_TRUE(Executable(root.Path() + prefix + "/libexec/tavelon/tavelon-crashbox"));
    EXPECT_EQ(ReadFile(root.Path() + prefix + "/lib/udev/rules.d/70-tavelon.rules"),
              ReadFile(TAVELON_SOURCE_DIR "/packaging/udev/70-tavelon.rules"));
    // A staging root leaves the desktop's caches of this machine alone.
    EXPECT_EQ(install.output.find("Updating"), std::string::npos) << install.output;
  }
}

TEST_F(InstallE2eTest, DesktopEntryValidatesAndItsDealTypesReachTheMimeDatabase) {
  RequireTools({"desktop-file-validate", "update-mime-database"});
  const std::string entry = Usr("share/applications/tavelon.desktop");
  Outcome validate = RunProgram({test_support::FindProgram("desktop-file-validate"), entry});
  EXPECT_EQ(validate.exit_code, 0);
  EXPECT_EQ(validate.output, "") << "errors, warnings and hints alike";

  std::map<std::string, std::string> keys = DesktopKeys(ReadFile(entry));
  EXPECT_EQ(keys["Name"], "Tavelon");
  EXPECT_FALSE(keys["Comment"].empty());
  EXPECT_EQ(keys["Exec"], "tavelon %f");
  EXPECT_EQ(keys["Icon"], "tavelon");
  EXPECT_EQ(keys["StartupWMClass"], "Tavelon");
  EXPECT_FALSE(keys["Categories"].empty());

  // The database built from the installed type file knows both types by their names, and
  // they are the types the entry opens.
  Outcome update = RunProgram({test_support::FindProgram("update-mime-database"), Usr("share/mime")});
  ASSERT_EQ(update.exit_code, 0) << update.output;
  const std::string globs = ReadFile(Usr("share/mime/globs2"));
  EXPECT_NE(globs.find(":application/x-bridge-bri:*.bri\n"), std::string::npos) << globs;
  EXPECT_NE(globs.find(":application/x-bridge-dup:*.dup\n"), std::string::npos) << globs;
  std::string types;
  for (const char* type : kDealTypes) types += std::string(type) + ";";
  EXPECT_EQ(keys["MimeType"], types);
}

TEST_F(InstallE2eTest, IconsAreTheProgramsOwnIconAtEachSize) {
  std::optional<platform::user::IconPixels> own =
      platform::user::ReadIconFile(app::resources::ApplicationIconBytes(), 0, 0);
  ASSERT_TRUE(own.has_value());
  ASSERT_EQ(own->width, 32);
  std::map<int, platform::user::IconPixels> icons;
  for (int size : kIconSizes) {
    std::string folder = std::to_string(size) + "x" + std::to_string(size);
    std::optional<platform::user::IconPixels> png = ReadPng(Usr("share/icons/hicolor/" + folder + "/apps/tavelon.png"));
    ASSERT_TRUE(png.has_value()) << folder;
    EXPECT_EQ(png->width, size);
    EXPECT_EQ(png->height, size);
    icons[size] = *png;
  }
  // The icon's own size is the icon itself; whole-number enlargements keep its pixels.
  for (int size : {32, 64, 256}) {
    int factor = size / 32;
    int differences = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        differences += Shown(icons[size].argb[static_cast<std::size_t>(y * size + x)]) !=
                       Shown(own->argb[static_cast<std::size_t>((y / factor) * 32 + x / factor)]);
    EXPECT_EQ(differences, 0) << size;
  }
}

TEST_F(InstallE2eTest, InstalledProgramStartsElsewhereAndItsWindowNamesItself) {
  RequireTools({"xdotool", "xprop"});
  e2e::XvfbSession session;
  std::string reason;
  if (!session.Start(&reason)) GTEST_SKIP() << reason;
  ScratchDir scratch;
  for (const char* dir : {"devices", "cwd", "settings", "pipes"}) fs::create_directories(scratch / dir);
  ::chmod((scratch / "pipes").c_str(), 0700);
  // No machine: an empty device tree.
  const std::vector<std::string> env = {"DISPLAY=" + session.Display(), "TAVELON_DISPLAY=x11",
                                        "TAVELON_DEVICE_ROOT=" + (scratch / "devices"),
                                        "TAVELON_REGISTRY_DIR=" + (scratch / "settings"),
                                        "TAVELON_PIPE_DIR=" + (scratch / "pipes")};
  const std::string program = Usr("bin/tavelon");
  Process tavelon(Launch{{program}, env, scratch / "cwd", scratch / "tavelon.out"});
  ASSERT_TRUE(tavelon.Started());

  // Found the way a task bar matches it with its desktop entry: by the window's class.
  const std::string xdotool = test_support::FindProgram("xdotool");
  std::string window;
  ASSERT_TRUE(PollUntil(
      [&] {
        Outcome search = RunProgram({xdotool, "search", "--onlyvisible", "--class", "^Tavelon$"}, env);
        std::istringstream ids(search.output);
        return static_cast<bool>(std::getline(ids, window)) && !window.empty();
      },
      15000))
      << ReadFile(scratch / "tavelon.out");

  Outcome xprop = RunProgram({test_support::FindProgram("xprop"), "-id", window, "WM_CLASS", "_NET_WM_PID", "_NET_WM_ICON"}, env);
  EXPECT_NE(xprop.output.find("WM_CLASS(STRING) = \"tavelon\", \"Tavelon\""), std::string::npos) << xprop.output;
  EXPECT_NE(xprop.output.find("_NET_WM_PID(CARDINAL) = " + std::to_string(tavelon.Pid()) + "\n"), std::string::npos)
      << xprop.output;
  EXPECT_NE(xprop.output.find("Icon (32 x 32)"), std::string::npos) << xprop.output;

  // Its log goes to the folder it was started in.
  EXPECT_NE(ReadFile(scratch / "cwd/Tavelon.txt").find("Application started"), std::string::npos);

  Outcome close = RunProgram({program, "-close"}, env);
  EXPECT_EQ(close.exit_code, 0) << close.output;
  int exit_code = -1;
  EXPECT_TRUE(tavelon.WaitEnded(10000, &exit_code));
  EXPECT_EQ(exit_code, 0);
}

// The version number the program shows, "1.13" of "1.13 08.10.06.12:58.15".
std::string ProgramVersionNumber() {
  std::string text = GetProgramVersionRaw();
  return text.substr(0, text.find(' '));
}

TEST_F(InstallE2eTest, DebianPackageHoldsTheFilesAndDependsOnTheLinkedLibraries) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps"});
  const Packages& packages = BuiltPackages();
  ASSERT_EQ(packages.cpack.exit_code, 0) << packages.cpack.output;
  ASSERT_FALSE(packages.deb.empty()) << packages.cpack.output;
  const std::string& deb = packages.deb;

  const std::string dpkg_deb = test_support::FindProgram("dpkg-deb");
  std::string depends = RunProgram({dpkg_deb, "--field", deb, "Depends"}).output;
  for (const char* library : {"libc6", "libstdc++6", "libx11-6", "libusb-1.0-0", "libfontconfig1", "libfreetype6",
                              "libdw1", "libunwind8"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  EXPECT_EQ(RunProgram({dpkg_deb, "--field", deb, "Package"}).output, "tavelon\n");
  // What the about page shows is what apt shows, and what the changelog and the software
  // centres' entry name as the latest release.
  const std::string version = ProgramVersionNumber();
  EXPECT_EQ(RunProgram({dpkg_deb, "--field", deb, "Version"}).output, version + "\n");
  EXPECT_EQ(RunProgram({dpkg_deb, "--field", deb, "Recommends"}).output, "\n") << "nothing the program does not use";
  EXPECT_EQ(ReadFile(TAVELON_SOURCE_DIR "/packaging/debian/changelog").rfind("tavelon (" + version + ") ", 0), 0u);
  EXPECT_NE(ReadFile(TAVELON_SOURCE_DIR "/packaging/metainfo/org.example.tavelon.metainfo.xml").find("<release version=\"" + version + "\""),
            std::string::npos);

  std::string contents = RunProgram({dpkg_deb, "--contents", deb}).output;
  std::vector<std::string> files = InstalledFiles();
  for (const char* file : {"share/man/man1/tavelon.1.gz", "share/doc/tavelon/copyright", "share/doc/tavelon/changelog.gz",
                           "share/metainfo/org.example.tavelon.metainfo.xml", "share/lintian/overrides/tavelon"})
    files.push_back(file);
  for (const std::string& file : files) EXPECT_NE(contents.find(" ./usr/" + file + "\n"), std::string::npos) << file;
}

// Each package as dpkg installs it: every folder of mode 0755, every file 0644 but the
// programs, 0755; and the Installed-Size apt shows is what it installs, counted as
// dpkg-gencontrol counts a package's tree: each file and symbolic link its size in KiB
// rounded up (a link's size is the length of its target), each folder, the top one too,
// 1 KiB.
TEST_F(InstallE2eTest, EachPackagesModesAndInstalledSizeAreThoseOfWhatItInstalls) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps"});
  const Packages& packages = BuiltPackages();
  ASSERT_FALSE(packages.deb.empty() || packages.ddeb.empty()) << packages.cpack.output;
  const std::string dpkg_deb = test_support::FindProgram("dpkg-deb");
  for (const std::string& package : {packages.deb, packages.ddeb}) {
    SCOPED_TRACE(package);
    ScratchDir root;
    ASSERT_EQ(RunProgram({dpkg_deb, "-x", package, root.Path()}).exit_code, 0);
    std::uintmax_t kib = 1;
    for (const auto& entry : fs::recursive_directory_iterator(root.Path())) {
      const std::string name = fs::relative(entry.path(), root.Path()).string();
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(entry.symlink_status().permissions() & fs::perms::all));
      if (entry.is_symlink()) {
        kib += (fs::read_symlink(entry.path()).string().size() + 1023) / 1024;
      } else if (entry.is_regular_file()) {
        kib += (entry.file_size() + 1023) / 1024;
        const bool program = name == "usr/bin/tavelon" || name == "usr/libexec/tavelon/tavelon-crashbox";
        EXPECT_STREQ(mode, program ? "0755" : "0644") << name;
      } else {
        kib += 1;
        EXPECT_STREQ(mode, "0755") << name;
      }
    }
    EXPECT_EQ(RunProgram({dpkg_deb, "--field", package, "Installed-Size"}).output, std::to_string(kib) + "\n");
  }
}

// What apt shows of the package is packaging/debian/description as it stands, quotes and
// all: its first line the synopsis, the others each indented by one space.
TEST_F(InstallE2eTest, PackageDescriptionIsTheDescriptionFileLineForLine) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps"});
  const Packages& packages = BuiltPackages();
  ASSERT_FALSE(packages.deb.empty()) << packages.cpack.output;
  std::istringstream lines(ReadFile(TAVELON_SOURCE_DIR "/packaging/debian/description"));
  std::string expected;
  for (std::string line; std::getline(lines, line);) expected += (expected.empty() ? "" : " ") + line + "\n";
  EXPECT_EQ(RunProgram({test_support::FindProgram("dpkg-deb"), "--field", packages.deb, "Description"}).output, expected);
}

// The manual page reads without a warning in mandoc, whose date parsing is the strictest.
TEST_F(InstallE2eTest, ManualPagePassesMandocsLint) {
  RequireTools({"mandoc"});
  Outcome lint = RunProgram({test_support::FindProgram("mandoc"), "-T", "lint", "-W", "warning", Usr("share/man/man1/tavelon.1.gz")});
  EXPECT_EQ(lint.exit_code, 0) << lint.output;
  EXPECT_EQ(lint.output, "");
}

// lintian as Debian's own packages meet it, for the program's package and its
// debug-symbols package: no error and no warning (the programs stripped, a copyright
// file, a changelog, a manual page, a wrapped description, checksums of every file).
TEST_F(InstallE2eTest, DebianPackagesPassLintian) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps", "lintian"});
  const Packages& packages = BuiltPackages();
  ASSERT_FALSE(packages.deb.empty()) << packages.cpack.output;
  ASSERT_FALSE(packages.ddeb.empty()) << packages.cpack.output;
  Outcome lintian = RunProgram({test_support::FindProgram("lintian"), "--fail-on", "error,warning", "--display-info",
                                "--display-experimental", "--pedantic", packages.deb, packages.ddeb},
                               {}, 240000);
  EXPECT_EQ(lintian.exit_code, 0) << lintian.output;
  std::istringstream lines(lintian.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    EXPECT_EQ(line.find("executable-in-usr-lib"), std::string::npos) << line;
  }
}

// The times of an ar archive's members (a .deb is one): the 12-character field after the
// 16-character name of each 60-byte member header.
std::vector<long long> ArMemberTimes(const std::string& bytes) {
  std::vector<long long> times;
  std::size_t at = 8;  // "!<arch>\n"
  while (at + 60 <= bytes.size()) {
    times.push_back(std::atoll(bytes.substr(at + 16, 12).c_str()));
    long long size = std::atoll(bytes.substr(at + 48, 10).c_str());
    at += 60 + static_cast<std::size_t>(size) + static_cast<std::size_t>(size % 2);
  }
  return times;
}

// What makes two builds of one source differ, looked for in this build's packages: the
// source and build folders (in file names compiled in, in the debug information, in the
// checksums) and the time they were made. Every time in them is the changelog's date.
TEST_F(InstallE2eTest, PackagesHoldNoFolderOfTheBuildAndNoTimeButTheChangelogs) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps", "dpkg-parsechangelog", "objcopy"});
  const Packages& packages = BuiltPackages();
  ASSERT_FALSE(packages.deb.empty() || packages.ddeb.empty()) << packages.cpack.output;
  Outcome epoch = RunProgram({test_support::FindProgram("dpkg-parsechangelog"), "-l",
                              TAVELON_SOURCE_DIR "/packaging/debian/changelog", "-STimestamp"});
  ASSERT_EQ(epoch.exit_code, 0) << epoch.output;
  const long long changelog_time = std::atoll(epoch.output.c_str());
  std::time_t time = static_cast<std::time_t>(changelog_time);
  char shown[32];
  std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M", std::gmtime(&time));

  const std::string dpkg_deb = test_support::FindProgram("dpkg-deb");
  const std::vector<std::string> folders = {TAVELON_SOURCE_DIR, TAVELON_BUILD_DIR, fs::canonical(TAVELON_SOURCE_DIR).string(),
                                            fs::canonical(TAVELON_BUILD_DIR).string()};
  for (const std::string& package : {packages.deb, packages.ddeb}) {
    SCOPED_TRACE(package);
    for (long long member_time : ArMemberTimes(ReadFile(package))) EXPECT_EQ(member_time, changelog_time);
    std::istringstream contents(RunProgram({dpkg_deb, "--contents", package}, {"TZ=UTC"}).output);
    for (std::string line; std::getline(contents, line);) EXPECT_NE(line.find(shown), std::string::npos) << line;

    ScratchDir tree;
    ScratchDir work;
    ASSERT_EQ(RunProgram({dpkg_deb, "--raw-extract", package, tree.Path()}).exit_code, 0);
    for (const auto& entry : fs::recursive_directory_iterator(tree.Path())) {
      if (!entry.is_regular_file() || entry.is_symlink()) continue;
      std::string bytes = ReadFile(entry.path());
      // Debug sections are compressed: they are read as they are written.
      if (bytes.rfind("\x7f" "ELF", 0) == 0) {
        const std::string plain = work / "plain";
        if (RunProgram({test_support::FindProgram("objcopy"), "--decompress-debug-sections", entry.path(), plain}).exit_code == 0) {
          bytes = ReadFile(plain);
          fs::remove(plain);
        }
      }
      for (const std::string& folder : folders)
        EXPECT_EQ(bytes.find(folder), std::string::npos) << fs::relative(entry.path(), tree.Path()) << " holds " << folder;
    }
  }
}

// The debug files are read-only data with compressed debug sections, as in Debian's own
// debug packages (the crash report still reads their lines: see below).
TEST_F(InstallE2eTest, DebugFilesAreNotExecutableAndTheirSectionsCompressed) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps", "readelf"});
  const Packages& packages = BuiltPackages();
  ASSERT_FALSE(packages.ddeb.empty()) << packages.cpack.output;
  ScratchDir root;
  ASSERT_EQ(RunProgram({test_support::FindProgram("dpkg-deb"), "-x", packages.ddeb, root.Path()}).exit_code, 0);
  int debug_files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "usr/lib/debug")) {
    if (!entry.is_regular_file()) continue;
    ++debug_files;
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(fs::status(entry.path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    std::istringstream sections(RunProgram({test_support::FindProgram("readelf"), "-S", "-W", entry.path()}).output);
    bool info = false;
    for (std::string line; std::getline(sections, line);) {
      if (line.find(" .debug_info ") == std::string::npos) continue;
      info = true;
      std::regex flags(R"(\.debug_info\s+PROGBITS\s+\S+\s+\S+\s+\S+\s+\S+\s+(\S*C\S*)\s)");
      EXPECT_TRUE(std::regex_search(line, flags)) << "compressed: " << line;
    }
    EXPECT_TRUE(info);
  }
  EXPECT_GT(debug_files, 0);
}

TEST_F(InstallE2eTest, SoftwareCentresEntryValidates) {
  RequireTools({"appstreamcli"});
  Outcome validate = RunProgram({test_support::FindProgram("appstreamcli"), "validate", "--no-net", "--pedantic",
                                 Usr("share/metainfo/org.example.tavelon.metainfo.xml")});
  EXPECT_EQ(validate.exit_code, 0) << validate.output;
  EXPECT_EQ(validate.output.find("W: "), std::string::npos) << validate.output;
  // As software centres find it in the installed tree: its file named after its id, with
  // its desktop entry and icon beside it.
  Outcome tree = RunProgram({test_support::FindProgram("appstreamcli"), "validate-tree", "--no-net", "--pedantic", s_root->Path()});
  EXPECT_EQ(tree.exit_code, 0) << tree.output;
  EXPECT_EQ(tree.output.find("W: "), std::string::npos) << tree.output;
  EXPECT_EQ(tree.output.find("E: "), std::string::npos) << tree.output;
}

// The stack of the thread that faulted: the report's section after " -> Last error".
std::string FaultingStack(const std::string& report) {
  std::size_t start = report.find(" -> Call stack (thread ");
  if (start == std::string::npos) return {};
  std::size_t end = report.find("\r\n -> ", start + 1);
  return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Waits until the program's main thread waits in its message loop: asleep, and no processor
// time spent, over 300 ms. A fault sent while it still starts up can land inside the C
// library's allocator, whose lock the report then waits for until its watchdog ends the
// process without a report.
bool WaitsInItsLoop(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
  std::string last;
  int quiet = 0;
  return PollUntil(
      [&] {
        std::string text = ReadFile(stat);
        std::size_t end = text.rfind(')');  // the thread's name may hold spaces
        std::istringstream fields(end == std::string::npos ? std::string() : text.substr(end + 2));
        std::vector<std::string> field;
        for (std::string f; fields >> f && field.size() < 13;) field.push_back(f);
        if (field.size() < 13) return false;
        std::string now = field[0] + " " + field[11] + " " + field[12];  // state, user and system time
        quiet = field[0] == "S" && now == last ? quiet + 1 : 0;
        last = now;
        return quiet >= 15;
      },
      30000);
}

// The package's program, extracted as dpkg installs it, made to fault while it runs. Where
// the system allows a private mount namespace, the extracted tree is mounted on /opt, so
// the program is an installed one: the report is read from the folder it started in,
// beside its log, and nothing is written beside the program, though root could write
// there. Elsewhere the program runs from its scratch tree, a folder like a build's, and the
// report is read beside it. With the debug-symbols package extracted too, the program is
// pointed at its folder the way an installed one finds /usr/lib/debug.
std::string CrashReportOfInstalledProgram(const std::string& root, const std::vector<std::string>& extra_env) {
  ScratchDir scratch;
  for (const char* dir : {"devices", "cwd", "settings", "pipes"}) fs::create_directories(scratch / dir);
  ::chmod((scratch / "pipes").c_str(), 0700);
  std::vector<std::string> env = {"TAVELON_DISPLAY=headless", "DISPLAY=", "TAVELON_DEVICE_ROOT=" + (scratch / "devices"),
                                  "TAVELON_REGISTRY_DIR=" + (scratch / "settings"),
                                  "TAVELON_PIPE_DIR=" + (scratch / "pipes")};
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  const bool installed = test_support::CanMountOnOpt();
  const std::vector<std::string> argv =
      installed ? test_support::WithFolderOnOpt(root, {"/opt/usr/bin/tavelon"}) : std::vector{root + "/usr/bin/tavelon"};
  const std::string report = installed ? scratch / "cwd/CrashReport.txt" : root + "/usr/bin/CrashReport.txt";
  const std::string other = installed ? root + "/usr/bin/CrashReport.txt" : scratch / "cwd/CrashReport.txt";
  Process tavelon(Launch{argv, env, scratch / "cwd", scratch / "tavelon.out"});
  if (!tavelon.Started()) return {};
  // Once the main dialog shows its first page, the main thread waits in its message loop.
  if (!PollUntil([&] { return ReadFile(scratch / "cwd/Tavelon.txt").find("Displaying") != std::string::npos; }, 30000))
    return "never showed a page: " + ReadFile(scratch / "tavelon.out");
  if (!WaitsInItsLoop(tavelon.Pid())) return "never waited in its message loop";
  ::syscall(SYS_tgkill, tavelon.Pid(), tavelon.Pid(), SIGSEGV);
  int exit_code = -1;
  if (!tavelon.WaitEnded(60000, &exit_code)) return "did not end after the fault";
  if (exit_code != 1) return "ended with " + std::to_string(exit_code) + ": " + ReadFile(scratch / "tavelon.out");
  const std::string output = ReadFile(scratch / "tavelon.out");
  if (output.find("See the report file \"" + report + "\"") == std::string::npos)
    return "the message names another report than " + report + ": " + output;
  if (fs::exists(other)) return "a report in " + other + ": " + ReadFile(other);
  return ReadFile(report);
}

TEST_F(InstallE2eTest, StrippedProgramReportsACrashWithFunctionsAndWithTheDebugPackageSourceLines) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps", "readelf"});
  const Packages& packages = BuiltPackages();
  ASSERT_FALSE(packages.deb.empty()) << packages.cpack.output;
  ASSERT_FALSE(packages.ddeb.empty()) << packages.cpack.output;
  const std::string dpkg_deb = test_support::FindProgram("dpkg-deb");
  ScratchDir root;
  ASSERT_EQ(RunProgram({dpkg_deb, "-x", packages.deb, root.Path()}).exit_code, 0);
  const std::string sections = RunProgram({test_support::FindProgram("readelf"), "-S", root / "usr/bin/tavelon"}).output;
  EXPECT_EQ(sections.find(".debug_info"), std::string::npos) << "stripped";
  EXPECT_EQ(sections.find(".symtab"), std::string::npos) << "stripped";

  // The frames of the program's own functions, named without and with their lines: the
  // main dialog's modal loop, run from the application's start.
  const std::regex named(R"(CDialog::DoModal\(\)[^\r]*\r\n[^\r]*CMeroCtrlApp::InitInstance\(\))");
  const std::regex source_line(R"(mero_ctrl_app\.cpp\(\d+\) : +CMeroCtrlApp::InitInstance\(\))");
  std::string report = CrashReportOfInstalledProgram(root.Path(), {});
  std::string stack = FaultingStack(report);
  EXPECT_TRUE(std::regex_search(stack, named)) << report.substr(0, 4000);
  EXPECT_FALSE(std::regex_search(stack, source_line)) << stack;

  ASSERT_EQ(RunProgram({dpkg_deb, "-x", packages.ddeb, root.Path()}).exit_code, 0);
  report = CrashReportOfInstalledProgram(root.Path(), {"_NT_SYMBOL_PATH=" + (root / "usr/lib/debug")});
  stack = FaultingStack(report);
  EXPECT_TRUE(std::regex_search(stack, named)) << report.substr(0, 4000);
  EXPECT_TRUE(std::regex_search(stack, source_line)) << stack;
}

// As a user who can write neither the program's folder nor the folder it starts in (the
// package's examples folder): the log's loss is told on standard error, and so is the
// report, and the crash message names no file.
TEST_F(InstallE2eTest, UnprivilegedUserInAFolderItCannotWriteGetsTheReportOnStandardError) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps", "setpriv"});
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as user nobody";
  const Packages& packages = BuiltPackages();
  ASSERT_FALSE(packages.deb.empty()) << packages.cpack.output;
  ScratchDir root;
  ASSERT_EQ(RunProgram({test_support::FindProgram("dpkg-deb"), "-x", packages.deb, root.Path()}).exit_code, 0);
  ScratchDir own;  // the user's own folders
  for (const char* dir : {"devices", "settings", "pipes"}) fs::create_directories(own / dir);
  const uid_t nobody = 65534;
  for (const std::string& path : {own.Path(), own / "settings", own / "pipes"}) ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
  for (const std::string& path : {root.Path(), own.Path()}) ::chmod(path.c_str(), 0755);
  ::chmod((own / "pipes").c_str(), 0700);
  const std::string start = root / "usr/share/doc/tavelon/examples";
  const std::vector<std::string> env = {"TAVELON_DISPLAY=headless", "DISPLAY=", "TAVELON_DEVICE_ROOT=" + (own / "devices"),
                                        "TAVELON_REGISTRY_DIR=" + (own / "settings"), "TAVELON_PIPE_DIR=" + (own / "pipes"),
                                        "HOME=" + own.Path()};
  ScratchDir output;
  Process tavelon(Launch{{test_support::FindProgram("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups",
                          root / "usr/bin/tavelon"},
                         env, start, output / "tavelon.out"});
  ASSERT_TRUE(tavelon.Started());
  // The log's notice comes once the crash handler is in place (it is, before the program
  // starts to run); the fault comes once the program waits in its message loop.
  const std::string notice = "The log file \"Tavelon.txt\" cannot be written in \"" + start + "\": permission denied.";
  ASSERT_TRUE(PollUntil([&] { return ReadFile(output / "tavelon.out").find(notice) != std::string::npos; }, 30000))
      << ReadFile(output / "tavelon.out");
  ASSERT_TRUE(WaitsInItsLoop(tavelon.Pid()));
  ::syscall(SYS_tgkill, tavelon.Pid(), tavelon.Pid(), SIGSEGV);
  int exit_code = -1;
  ASSERT_TRUE(tavelon.WaitEnded(60000, &exit_code));
  EXPECT_EQ(exit_code, 1);
  const std::string told = ReadFile(output / "tavelon.out");
  EXPECT_NE(told.find("Unhandled exception 0xC0000005 (ACCESS_VIOLATION)"), std::string::npos) << told;
  EXPECT_NE(told.find(" -> Computer configuration:"), std::string::npos) << told;
  EXPECT_NE(told.find("Unexpected problem detected in the program \"tavelon\".\r\n\r\nNo report file could be written: "
                      "the report went to standard error."),
            std::string::npos)
      << told;
  EXPECT_EQ(told.find("See the report file"), std::string::npos) << told;
  EXPECT_FALSE(fs::exists(start + "/CrashReport.txt"));
  EXPECT_FALSE(fs::exists(root / "usr/bin/CrashReport.txt"));
}

}  // namespace
