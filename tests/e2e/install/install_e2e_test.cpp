// The program as a club installs it. `cmake --install` into a scratch root (DESTDIR) puts
// every file in place under /usr and /usr/local; the desktop entry passes
// desktop-file-validate, its deal-file types reach the MIME database, and its icons are the
// program's own icon; the installed program starts on Xvfb from another folder, and its
// window carries the class, process and icon that task bars go by; the Debian package holds
// the same files and depends on the libraries the program links.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "app/resources/register_resources.h"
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
  }

  void SetUp() override { ASSERT_EQ(s_install.exit_code, 0) << s_install.output; }

  static std::string Usr(const std::string& relative) { return s_root->Path() + "/usr/" + relative; }

  static void RequireTools(const std::vector<std::string>& tools) {
    for (const std::string& tool : tools)
      if (test_support::FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  }

  static ScratchDir* s_root;
  static Outcome s_install;
};

ScratchDir* InstallE2eTest::s_root = nullptr;
Outcome InstallE2eTest::s_install;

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

TEST_F(InstallE2eTest, DebianPackageHoldsTheFilesAndDependsOnTheLinkedLibraries) {
  RequireTools({"dpkg-deb", "dpkg-shlibdeps"});
  ScratchDir out;
  Outcome cpack = RunProgram({CPACK_PROGRAM, "-G", "DEB", "--config", TAVELON_BUILD_DIR "/CPackConfig.cmake", "-B", out.Path()},
                         {}, 240000);
  ASSERT_EQ(cpack.exit_code, 0) << cpack.output;
  std::string deb;
  for (const auto& entry : fs::directory_iterator(out.Path()))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << cpack.output;

  const std::string dpkg_deb = test_support::FindProgram("dpkg-deb");
  std::string depends = RunProgram({dpkg_deb, "--field", deb, "Depends"}).output;
  for (const char* library : {"libc6", "libstdc++6", "libx11-6", "libusb-1.0-0", "libfontconfig1", "libfreetype6",
                              "libdw1", "libunwind8"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  EXPECT_EQ(RunProgram({dpkg_deb, "--field", deb, "Package"}).output, "tavelon\n");

  std::string contents = RunProgram({dpkg_deb, "--contents", deb}).output;
  for (const std::string& file : InstalledFiles())
    EXPECT_NE(contents.find(" ./usr/" + file + "\n"), std::string::npos) << file;
}

}  // namespace
