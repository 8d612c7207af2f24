// The hive files: where they live, their permissions, the atomic rewrite, damaged and
// unsafe files, and writers in several processes.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "registry_fixture.h"

namespace {

// While set, link() fails as on a file system without hard links (vfat and the like).
std::atomic<bool> g_no_hard_links{false};
// While set, rename() fails as on an I/O error.
std::atomic<bool> g_rename_fails{false};

}  // namespace

// Stand in for the C library's link() and rename() in this test program.
extern "C" int link(const char* from, const char* to) noexcept {
  // While the flag is set the call fails with EPERM before touching the file system, so keeping a
  // damaged hive aside has to manage without a hard link.
  if (g_no_hard_links) {
    errno = EPERM;
    return -1;
  }
  // Goes to the linkat system call directly: calling link() here would call this same function
  // again. AT_FDCWD makes relative paths resolve as link() resolves them.
  return static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}
extern "C" int rename(const char* from, const char* to) noexcept {
  // While the flag is set the call fails with EIO, so the fully written temporary hive is never
  // put in place; the case "the new file cannot be put in place" relies on this.
  if (g_rename_fails) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// While alive, writing a file past limit bytes fails part way (EFBIG), as a full disk does.
class FileSizeLimit {
 public:
  // Lowers only the soft limit (rlim_cur) and keeps the saved values, so the destructor can raise
  // it back. SIGXFSZ is ignored because its default action ends the process; ignored, a write past
  // the limit fails with EFBIG instead.
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    m_old_handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = m_saved;
    small.rlim_cur = limit;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  // Puts back the limit and the SIGXFSZ handler that were in force when the object was made.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::signal(SIGXFSZ, m_old_handler);
  }
  // Copying is deleted so that only one object restores the saved limit and handler.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  // The limits read at construction, written back by the destructor.
  struct rlimit m_saved {};
  sighandler_t m_old_handler = SIG_DFL;
};

// Helpers shared by the hive file tests: one fixed hive, one value written under another key, and
// checks on the reported problems and on the directory contents.
class HiveFileTest : public RegistryTest {
 public:
  // A hive holding Software\Tavelon with Kept = "yes".
  void WriteGoodHive() {
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon");
    // The REG_SZ bytes include the closing NUL, so read-backs compare against the four bytes
    // "yes\0".
    ASSERT_EQ(Set(key, "Kept", REG_SZ, "yes\0"s), ERROR_SUCCESS);
  }
  Stored ReadKept() {
    HKEY key = nullptr;
    LONG result = Open(HKEY_LOCAL_MACHINE, "Software\\Tavelon", KEY_READ, &key);
    // When the key cannot be opened, its result is returned with no type and no bytes, so tests
    // can check .result whether the key or the value is missing.
    return result == ERROR_SUCCESS ? Query(key, "Kept") : Stored{result, 0, ""};
  }
  LONG WriteOther() {
    HKEY key = nullptr;
    // Calls the registry API directly and returns the first failing result, from the create or the
    // set, so tests can expect ERROR_DISK_FULL, ERROR_ACCESS_DENIED or ERROR_CANTWRITE.
    LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr);
    if (result != ERROR_SUCCESS) return result;
    opened.push_back(key);
    // Four bytes holding the DWORD 1 in little-endian order.
    return Set(key, "New", REG_DWORD, "\x01\0\0\0"s);
  }
  std::size_t ProblemsMentioning(const std::string& a, const std::string& b) const {
    // Counts the problems containing both texts; tests use it to check that each lost change is
    // reported once, together with its cause.
    return static_cast<std::size_t>(std::count_if(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.find(a) != std::string::npos && p.find(b) != std::string::npos;
    }));
  }
  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Sorted, so the result can be compared with a fixed list whatever order the directory yields.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Env(const char* name) {
    const char* value = ::getenv(name);
    // An unset variable and an empty one both come back as "".
    return value ? value : "";
  }
  static void SetEnv(const char* name, const std::string& value) {
    // An empty value unsets the variable, so restoring a value saved by Env turns a variable that
    // was set but empty into an unset one.
    if (value.empty()) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
  }
};

TEST_F(HiveFileTest, LocationComesFromTheSettings) {
  struct Case {
    std::string registry_dir, config_home, home, expected;
  };
  // Order of choice: TAVELON_REGISTRY_DIR as given; then XDG_CONFIG_HOME plus "/tavelon", but only
  // when it is absolute; then HOME plus "/.config/tavelon"; with none of them the result is "".
  const Case cases[] = {
      {"/srv/reg", "/cfg", "/home/op", "/srv/reg"},
      {"", "/cfg", "/home/op", "/cfg/tavelon"},
      {"", "relative/cfg", "/home/op", "/home/op/.config/tavelon"},
      {"", "", "/home/op", "/home/op/.config/tavelon"},
      {"", "", "", ""},
  };
  std::string saved_config = Env("XDG_CONFIG_HOME"), saved_home = Env("HOME");
  for (const Case& c : cases) {
    SetEnv("TAVELON_REGISTRY_DIR", c.registry_dir);
    SetEnv("XDG_CONFIG_HOME", c.config_home);
    SetEnv("HOME", c.home);
    EXPECT_EQ(platform::registry::RegistryDirectory(), c.expected);
  }
  SetEnv("XDG_CONFIG_HOME", saved_config);
  SetEnv("HOME", saved_home);

  // With all three cleared, RegistryDirectory gives "", so a write must fail with
  // ERROR_ACCESS_DENIED and a problem naming TAVELON_REGISTRY_DIR.
  SetEnv("TAVELON_REGISTRY_DIR", "");
  SetEnv("HOME", "");
  SetEnv("XDG_CONFIG_HOME", "");
  EXPECT_EQ(WriteOther(), ERROR_ACCESS_DENIED) << "nowhere to keep settings is an error, not a crash";
  EXPECT_EQ(ReadKept().result, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(ProblemMentions("TAVELON_REGISTRY_DIR"));
  SetEnv("XDG_CONFIG_HOME", saved_config);
  SetEnv("HOME", saved_home);
}

TEST_F(HiveFileTest, DirectoryAndFilesArePrivate) {
  WriteGoodHive();
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits, leaving out the file type.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(hklm_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HiveFileTest, AWriteThatFailsMidwayLeavesTheOldFile) {
  {
    // There is no hive yet, so 16 bytes cannot hold a whole new file; the write fails and no hive
    // file may appear.
    FileSizeLimit limit(16);
    EXPECT_EQ(WriteOther(), ERROR_DISK_FULL);
  }
  EXPECT_TRUE(ProblemMentions("cannot write " + hklm_file + ": File too large (there is still no settings file)"))
      << ::testing::PrintToString(problems);
  EXPECT_FALSE(fs::exists(hklm_file));
  problems.clear();

  WriteGoodHive();
  std::string before = test_support::ScratchDir::Read(hklm_file);
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon");
  LONG result = ERROR_SUCCESS, again = ERROR_SUCCESS;
  {
    // The limit is the current hive's size plus 64 bytes, which a 4000-byte value cannot fit in,
    // so both Set calls fail part way through the temporary file.
    FileSizeLimit limit(before.size() + 64);
    result = Set(key, "Big", REG_BINARY, std::string(4000, 'x'));
    again = Set(key, "Big", REG_BINARY, std::string(4000, 'x'));
  }

  EXPECT_EQ(result, ERROR_DISK_FULL);
  EXPECT_EQ(again, ERROR_DISK_FULL);
  EXPECT_EQ(ProblemsMentioning("value \"Big\" of HKEY_LOCAL_MACHINE\\Software\\Tavelon was not saved",
                               "cannot write " + hklm_file),
            2u)
      << "every lost change is told";
  EXPECT_EQ(test_support::ScratchDir::Read(hklm_file), before);
  // The failed value is not visible in memory either, so what is read matches what is on disk.
  EXPECT_EQ(Query(key, "Big").result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadKept().bytes, "yes\0"s);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"local_machine.hive", "local_machine.hive.lock"}))
      << "the temporary file is removed";
  EXPECT_TRUE(ProblemMentions("previous settings are kept"));
}

TEST_F(HiveFileTest, LeftoversOfAnInterruptedWriteAreIgnoredThenRemoved) {
  WriteGoodHive();
  // Named like a temporary file of an interrupted write, holding a hive that stops mid-line.
  test_support::ScratchDir::Write(hklm_file + ".tmp-Ab12Cd", "tavelon-registry 1\nkey \"Soft");
  EXPECT_EQ(ReadKept().bytes, "yes\0"s);
  EXPECT_EQ(WriteOther(), ERROR_SUCCESS);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"local_machine.hive", "local_machine.hive.lock"}));
}

TEST_F(HiveFileTest, DamagedFilesReadAsEmptyAndAreKeptAsideBeforeARewrite) {
  // Each text is refused as a hive: empty, the new form with no end line, an unclosed string, a
  // dword text that is not accepted, a first-form file whose last line has no newline, and binary
  // data.
  const std::string damaged[] = {
      "",
      "tavelon-registry 2\n",
      "tavelon-registry 1\nkey \"Software\\\\Tavelon\"\nvalue \"Kept\" sz \"yes\n",
      "tavelon-registry 1\nkey \"Software\\\\Tavelon\"\nvalue \"Kept\" dword 0102\n",
      // The first form has no end line: a text that does not end in a newline was cut.
      "tavelon-registry 1\nkey \"Software\\\\Tavelon\"\nvalue \"State\" binary 0a0b",
      "tavelon-registry 1\nkey \"Software\\\\Tavelon\"\nvalue \"List\" multi_sz \"a\" ",
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s,
  };
  // Made with mode 0700 because these files are written directly, and a directory writable by
  // group or others is refused.
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    // Removing the copy from the previous pass lets each pass expect its copy under the plain
    // ".corrupt" name.
    fs::remove(hklm_file + ".corrupt");
    problems.clear();
    test_support::ScratchDir::Write(hklm_file, text);
    EXPECT_EQ(ReadKept().result, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadKept().result, ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(problems.size(), 1u) << "each problem is told once";
    EXPECT_NE(problems[0].find("is damaged"), std::string::npos) << problems[0];
    EXPECT_EQ(test_support::ScratchDir::Read(hklm_file), text) << "reading never rewrites";

    EXPECT_EQ(WriteOther(), ERROR_SUCCESS);
    EXPECT_EQ(test_support::ScratchDir::Read(hklm_file + ".corrupt"), text);
    EXPECT_TRUE(ProblemMentions("kept aside as " + hklm_file + ".corrupt"));
    HKEY other = nullptr;
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Other", KEY_READ, &other), ERROR_SUCCESS);
  }
  // A second damaged file never replaces the first one kept aside.
  test_support::ScratchDir::Write(hklm_file, "garbage");
  // The loop's last pass left the binary text at ".corrupt", so the new damaged file goes to
  // ".corrupt.1".
  EXPECT_EQ(WriteOther(), ERROR_SUCCESS);
  EXPECT_EQ(test_support::ScratchDir::Read(hklm_file + ".corrupt"), damaged[std::size(damaged) - 1]);
  EXPECT_EQ(test_support::ScratchDir::Read(hklm_file + ".corrupt.1"), "garbage");
}

// A hive cut short at the end of a line is damaged, not a hive with keys missing.
TEST_F(HiveFileTest, AHiveCutShortIsToldAndKeptAside) {
  WriteGoodHive();
  HKEY later = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon\\Later");
  ASSERT_EQ(Set(later, "Last", REG_DWORD, "\x05\0\0\0"s), ERROR_SUCCESS);
  std::string whole = test_support::ScratchDir::Read(hklm_file);
  // Cuts the file at the start of its last value line, dropping that line and the end line, so the
  // text still ends at a line break.
  std::string cut = whole.substr(0, whole.rfind("value"));
  test_support::ScratchDir::Write(hklm_file, cut);

  EXPECT_EQ(ReadKept().result, ERROR_FILE_NOT_FOUND) << "nothing of a cut hive is used";
  EXPECT_EQ(ProblemsMentioning(hklm_file + " is damaged", "cut short"), 1u);
  EXPECT_EQ(WriteOther(), ERROR_SUCCESS);
  EXPECT_EQ(test_support::ScratchDir::Read(hklm_file + ".corrupt"), cut);
  EXPECT_TRUE(ProblemMentions("kept aside as " + hklm_file + ".corrupt"));
}

// A damaged file stays where it is until its replacement is in place: when the new file
// cannot be written, or the damaged one cannot be kept aside, it is left as it was, and
// what is told is what happened.
TEST_F(HiveFileTest, ADamagedFileStaysWhereItIsWhenItsReplacementFails) {
  // Cut before its end line, and longer than the hive that replaces it.
  const std::string damaged = "tavelon-registry 2\nkey \"Software\\\\Tavelon\"\nvalue \"Kept\" sz \"" +
                              std::string(2000, 'y') + "\"\n";
  struct Case {
    const char* what;
    rlim_t file_size_limit;  // 0: none
    bool no_hard_links;
    bool rename_fails;
    LONG result;
  };
  // The damaged file is over 2000 bytes. A 64-byte limit stops even the new hive; with 1000 bytes
  // the new hive fits but copying the damaged file aside does not, since linking is off; in the
  // third case only the final rename fails.
  const Case cases[] = {
      {"the new file cannot be written", 64, false, false, ERROR_DISK_FULL},
      {"the damaged file cannot be copied aside", 1000, true, false, ERROR_CANTWRITE},
      {"the new file cannot be put in place", 0, false, true, ERROR_CANTWRITE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh directory holding only the damaged file.
    fs::remove_all(dir);
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    test_support::ScratchDir::Write(hklm_file, damaged);
    problems.clear();
    LONG result = ERROR_SUCCESS, again = ERROR_SUCCESS;
    {
      // Empty when the case sets no limit. Leaving the block restores any limit and both flags
      // before the checks run.
      std::optional<FileSizeLimit> limit;
      if (c.file_size_limit) limit.emplace(c.file_size_limit);
      g_no_hard_links = c.no_hard_links;
      g_rename_fails = c.rename_fails;
      result = WriteOther();
      again = WriteOther();
      g_no_hard_links = false;
      g_rename_fails = false;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(again, c.result);
    // Compared with == so that a failure does not print both 2000-byte texts.
    EXPECT_TRUE(test_support::ScratchDir::Read(hklm_file) == damaged) << "the damaged file is changed or gone";
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"local_machine.hive", "local_machine.hive.lock"}))
        << "nothing is left beside it";
    EXPECT_EQ(ProblemsMentioning("HKEY_LOCAL_MACHINE\\Software\\Other was not saved: ", "is left in place"), 2u)
        << "every lost change is told, and where the damaged file is: " << ::testing::PrintToString(problems);
    EXPECT_FALSE(ProblemMentions("kept aside as")) << ::testing::PrintToString(problems);
    EXPECT_FALSE(ProblemMentions("previous settings are kept")) << ::testing::PrintToString(problems);
  }
  // Once the disk has room again, it is kept aside as usual.
  problems.clear();
  // No limit or failing call is active now, so the same damaged file is kept aside and the write
  // succeeds.
  EXPECT_EQ(WriteOther(), ERROR_SUCCESS);
  EXPECT_EQ(test_support::ScratchDir::Read(hklm_file + ".corrupt"), damaged);
  EXPECT_TRUE(ProblemMentions("kept aside as " + hklm_file + ".corrupt"));
}

// Hives written before files got their end line keep every setting, also when edited by
// hand and saved without a newline after a whole last line.
TEST_F(HiveFileTest, AHiveOfTheFirstFormIsReadAndRewrittenInTheNewOne) {
  // The first-form hive ends with a newline, with no line end, or with a carriage return; all
  // three must read as a whole file.
  for (const char* last_line_end : {"\n", "", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(last_line_end)));
    fs::remove_all(dir);
    problems.clear();
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    test_support::ScratchDir::Write(hklm_file,
                                    "# Settings of the Tavelon dealing-machine controller, rewritten whole by the program.\n"
                                    "tavelon-registry 1\n"
                                    "key \"Software\"\n"
                                    "key \"Software\\\\Tavelon\"\n"
                                    "value \"Kept\" sz \"yes\"" +
                                        std::string(last_line_end));
    ::chmod(hklm_file.c_str(), 0600);
    // The file was set to mode 0600 above because a file writable by group or others is refused.
    EXPECT_EQ(ReadKept().bytes, "yes\0"s);
    EXPECT_EQ(WriteOther(), ERROR_SUCCESS);
    EXPECT_EQ(ReadKept().bytes, "yes\0"s);
    std::string text = test_support::ScratchDir::Read(hklm_file);
    // Rewriting turns the file into the new form: a "tavelon-registry 2" line and a closing "end"
    // line.
    EXPECT_NE(text.find("\ntavelon-registry 2\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nend\n")) << text;
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"local_machine.hive", "local_machine.hive.lock"}));
  }
}

TEST_F(HiveFileTest, DamagedFilesAreKeptAsideWhereTheFileSystemHasNoHardLinks) {
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  // The plain ".corrupt" name is taken and linking fails, so the damaged file must be copied to
  // ".corrupt.1", and the copy must still get mode 0600.
  test_support::ScratchDir::Write(hklm_file, "garbage");
  test_support::ScratchDir::Write(hklm_file + ".corrupt", "kept before");
  g_no_hard_links = true;
  LONG result = WriteOther();
  g_no_hard_links = false;

  EXPECT_EQ(result, ERROR_SUCCESS);
  EXPECT_EQ(test_support::ScratchDir::Read(hklm_file + ".corrupt"), "kept before");
  EXPECT_EQ(test_support::ScratchDir::Read(hklm_file + ".corrupt.1"), "garbage");
  struct stat st {};
  ASSERT_EQ(::stat((hklm_file + ".corrupt.1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(ProblemMentions("kept aside as " + hklm_file + ".corrupt.1"));
  HKEY other = nullptr;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Other", KEY_READ, &other), ERROR_SUCCESS);
}

// The parsed hive is reused only for the very same text: an edit in place that keeps the
// file's size and times is still seen.
TEST_F(HiveFileTest, AnEditKeepingSizeAndTimesIsSeen) {
  WriteGoodHive();
  EXPECT_EQ(ReadKept().bytes, "yes\0"s);
  struct stat before {};
  ASSERT_EQ(::stat(hklm_file.c_str(), &before), 0);
  std::string text = test_support::ScratchDir::Read(hklm_file);
  std::size_t at = text.find("\"yes\"");
  ASSERT_NE(at, std::string::npos);
  // "yes" and "new" have the same length, so the file keeps its size.
  text.replace(at, 5, "\"new\"");
  test_support::ScratchDir::Write(hklm_file, text);
  // Restores the access and modification times, so the size and times match the parsed hive and
  // only the content differs.
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, hklm_file.c_str(), times, 0), 0);
  EXPECT_EQ(ReadKept().bytes, "new\0"s);
}

TEST_F(HiveFileTest, UnsafeFilesAreRefusedForReadingAndWriting) {
  struct Case {
    const char* what;
    // Returns false when the change cannot be made, which is then reported as a set-up failure
    // rather than tested.
    std::function<bool(HiveFileTest&)> make_unsafe;  // false when it cannot be done here
    const char* problem;
  };
  const Case cases[] = {
      {"group-writable file", [](HiveFileTest& t) { return ::chmod(t.hklm_file.c_str(), 0620) == 0; },
       "writable by group or others (mode 0620)"},
      {"world-writable file", [](HiveFileTest& t) { return ::chmod(t.hklm_file.c_str(), 0666) == 0; },
       "writable by group or others"},
      {"world-writable directory", [](HiveFileTest& t) { return ::chmod(t.dir.c_str(), 0777) == 0; },
       "writable by group or others (mode 0777)"},
      {"symbolic link",
       [](HiveFileTest& t) {
         // The real file moves aside and a symbolic link takes its name, so the content can still
         // be read through the link.
         fs::rename(t.hklm_file, t.dir + "/elsewhere");
         return ::symlink((t.dir + "/elsewhere").c_str(), t.hklm_file.c_str()) == 0;
       },
       "is a symbolic link"},
      {"file of another user",
       [](HiveFileTest& t) { return ::geteuid() == 0 && ::chown(t.hklm_file.c_str(), 65534, 65534) == 0; },
       "is owned by user 65534"},
      {"directory of another user",
       [](HiveFileTest& t) { return ::geteuid() == 0 && ::chown(t.dir.c_str(), 65534, 65534) == 0; },
       "is owned by user 65534"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    problems.clear();
    WriteGoodHive();
    if (!c.make_unsafe(*this)) {
      ADD_FAILURE() << "could not set up: " << c.what << " (needs root for ownership)";
      continue;
    }
    std::string before = test_support::ScratchDir::Read(hklm_file);
    EXPECT_EQ(ReadKept().result, ERROR_FILE_NOT_FOUND) << "the settings in it are not used";
    EXPECT_TRUE(ProblemMentions(c.problem)) << (problems.empty() ? "" : problems.back());
    // Called twice so the count below shows each refused change is reported, not only the first
    // one.
    EXPECT_EQ(WriteOther(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(WriteOther(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ProblemsMentioning("a change under HKEY_LOCAL_MACHINE\\Software\\Other was not saved", c.problem), 2u)
        << "every lost change is told";
    HKEY writer = nullptr;
    // Opening a key for writing is refused as well, not only the write itself.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_WRITE, &writer), ERROR_ACCESS_DENIED);
    EXPECT_EQ(test_support::ScratchDir::Read(hklm_file), before) << "and it is never overwritten";
    ::chmod(dir.c_str(), 0700);
  }
}

TEST_F(HiveFileTest, WritersInSeveralProcessesLoseNothing) {
  WriteGoodHive();
  // Four children each write 15 values named "p<child>-<n>". All 60 must be present at the end, so
  // each write must keep the values other processes saved in the meantime.
  constexpr int kProcesses = 4, kWrites = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves with _exit, so test framework and static destructors do not run in it. Exit
    // code 2 means the key could not be created, 1 that some write failed.
    if (pid == 0) {
      int failures = 0;
      HKEY key = nullptr;
      if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tavelon", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
        ::_exit(2);
      }
      for (int n = 0; n < kWrites; ++n) {
        std::string name = "p" + std::to_string(p) + "-" + std::to_string(n);
        failures += Set(key, name.c_str(), REG_SZ, name + '\0') != ERROR_SUCCESS;
      }
      ::_exit(failures ? 1 : 0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child that crashed or reported a failed write fails the test here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Tavelon", KEY_READ, &key), ERROR_SUCCESS);
  for (int p = 0; p < kProcesses; ++p) {
    for (int n = 0; n < kWrites; ++n) {
      std::string name = "p" + std::to_string(p) + "-" + std::to_string(n);
      EXPECT_EQ(Query(key, name.c_str()).bytes, name + '\0');
    }
  }
  // The value written before the children started must survive all of their rewrites.
  EXPECT_EQ(Query(key, "Kept").bytes, "yes\0"s);
}

}  // namespace
