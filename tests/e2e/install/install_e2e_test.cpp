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

  // The packages of this build, made once for the tests that read them.
  struct Packages {
    ScratchDir folder;
    Outcome cpack;
    std::string deb;   // tavelon
    std::string ddeb;  // tavelon-dbgsym
  };
  static const Packages& BuiltPackages() {
    if (!s_packages) {
      s_packages = new Packages;
      s_packages->cpack = RunProgram(
          {CPACK_PROGRAM, "-G", "DEB", "--config", TAVELON_BUILD_DIR "/CPackConfig.cmake", "-B", s_packages->folder.Path()},
          {}, 240000);
      for (const auto& entry : fs::directory_iterator(s_packages->folder.Path())) {
        if (entry.path().extension() == ".deb") s_packages->deb = entry.path();
        if (entry.path().extension() == ".ddeb") s_packages->ddeb = entry.path();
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
  EXPECT_NE(ReadFile(TAVELON_SOURCE_DIR "/packaging/metainfo/tavelon.metainfo.xml").find("<release version=\"" + version + "\""),
            std::string::npos);

  std::string contents = RunProgram({dpkg_deb, "--contents", deb}).output;
  std::vector<std::string> files = InstalledFiles();
  for (const char* file : {"share/man/man1/tavelon.1.gz", "share/doc/tavelon/copyright", "share/doc/tavelon/changelog.gz",
                           "share/metainfo/tavelon.metainfo.xml", "share/lintian/overrides/tavelon"})
    files.push_back(file);
  for (const std::string& file : files) EXPECT_NE(contents.find(" ./usr/" + file + "\n"), std::string::npos) << file;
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
                                "--pedantic", packages.deb, packages.ddeb},
                               {}, 240000);
  EXPECT_EQ(lintian.exit_code, 0) << lintian.output;
  std::istringstream lines(lintian.output);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

TEST_F(InstallE2eTest, SoftwareCentresEntryValidates) {
  RequireTools({"appstreamcli"});
  Outcome validate = RunProgram({test_support::FindProgram("appstreamcli"), "validate", "--no-net", "--pedantic",
                                 Usr("share/metainfo/tavelon.metainfo.xml")});
  EXPECT_EQ(validate.exit_code, 0) << validate.output;
  EXPECT_EQ(validate.output.find("W: "), std::string::npos) << validate.output;
}

// The stack of the thread that faulted: the report's section after " -> Last error".
std::string FaultingStack(const std::string& report) {
  std::size_t start = report.find(" -> Call stack (thread ");
  if (start == std::string::npos) return {};
  std::size_t end = report.find("\r\n -> ", start + 1);
  return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The package's program, extracted as dpkg installs it, made to fault while it runs; the
// report is read from beside it. With the debug-symbols package extracted too, the program
// is pointed at its folder the way an installed one finds /usr/lib/debug.
std::string CrashReportOfInstalledProgram(const std::string& root, const std::vector<std::string>& extra_env) {
  ScratchDir scratch;
  for (const char* dir : {"devices", "cwd", "settings", "pipes"}) fs::create_directories(scratch / dir);
  ::chmod((scratch / "pipes").c_str(), 0700);
  std::vector<std::string> env = {"TAVELON_DISPLAY=headless", "DISPLAY=", "TAVELON_DEVICE_ROOT=" + (scratch / "devices"),
                                  "TAVELON_REGISTRY_DIR=" + (scratch / "settings"),
                                  "TAVELON_PIPE_DIR=" + (scratch / "pipes")};
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  const std::string report_path = root + "/usr/bin/CrashReport.txt";
  fs::remove(report_path);
  Process tavelon(Launch{{root + "/usr/bin/tavelon"}, env, scratch / "cwd", scratch / "tavelon.out"});
  if (!tavelon.Started()) return {};
  // Once the main dialog shows its first page, the main thread waits in its message loop.
  if (!PollUntil([&] { return ReadFile(scratch / "cwd/Tavelon.txt").find("Displaying") != std::string::npos; }, 30000))
    return "never showed a page: " + ReadFile(scratch / "tavelon.out");
  ::syscall(SYS_tgkill, tavelon.Pid(), tavelon.Pid(), SIGSEGV);
  int exit_code = -1;
  if (!tavelon.WaitEnded(60000, &exit_code)) return "did not end after the fault";
  if (exit_code != 1) return "ended with " + std::to_string(exit_code) + ": " + ReadFile(scratch / "tavelon.out");
  return ReadFile(report_path);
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
  std::string stack = FaultingStack(CrashReportOfInstalledProgram(root.Path(), {}));
  EXPECT_TRUE(std::regex_search(stack, named)) << stack;
  EXPECT_FALSE(std::regex_search(stack, source_line)) << stack;

  ASSERT_EQ(RunProgram({dpkg_deb, "-x", packages.ddeb, root.Path()}).exit_code, 0);
  stack = FaultingStack(CrashReportOfInstalledProgram(root.Path(), {"_NT_SYMBOL_PATH=" + (root / "usr/lib/debug")}));
  EXPECT_TRUE(std::regex_search(stack, named)) << stack;
  EXPECT_TRUE(std::regex_search(stack, source_line)) << stack;
}

}  // namespace
