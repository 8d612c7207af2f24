/*
 * Exercises the Win32-style file layer on POSIX files: CreateFileA dispositions and the last error
 * each one sets, and refusal of directories, FIFOs, symlinks and non-regular files. It also covers
 * share modes and access enforced per handle, append writes, overlapped offsets, openers
 * registered for device path prefixes, and directory calls. Paths are given both with '/' and with
 * the backslashes produced by Win, so both forms must reach the same file. The Files fixture gives
 * each test its own ScratchDir.
 */
#include "platform/kernel/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel/sync.h"
#include "support/scratch_dir.h"

namespace {

using test_support::ScratchDir;

class Files : public ::testing::Test {
 protected:
  // Passes no security attributes or template and normal attributes, so each test varies only the
  // access, share mode and creation disposition.
  HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD creation) {
    return CreateFileA(path.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // Turns every '/' into '\\': "/tmp/x/f0" becomes "\\tmp\\x\\f0". Results are read back through
  // the '/' path, so the file layer must map the backslash form onto the same POSIX file.
  static std::string Win(std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }
  ScratchDir dir;
};

TEST_F(Files, CreationDispositions) {
  struct Case {
    DWORD creation;
    bool exists;
    bool opens;
    DWORD error;  // last error after the call
    // The file's size after the handle is closed: 3 means "abc" survived, and 0 means it was
    // created empty or truncated.
    size_t size_after;
  };
  // Existing files hold "abc". CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file but leave
  // ERROR_ALREADY_EXISTS. CREATE_NEW fails on one with ERROR_FILE_EXISTS, and OPEN_EXISTING and
  // TRUNCATE_EXISTING on a missing one fail with ERROR_FILE_NOT_FOUND.
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, 0},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, 3},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, 0},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 0},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, 0},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, 3},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, 0},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 3},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, 0},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.creation << " exists " << c.exists);
    // Each case gets its own file (f0, f1, …), so no earlier case's file makes a later one exist.
    std::string path = dir / ("f" + std::to_string(n++));
    if (c.exists) ScratchDir::Write(path, "abc");
    HANDLE h = Open(Win(path), GENERIC_READ | GENERIC_WRITE, 0, c.creation);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    // The last error is checked on success too, so a successful open must set ERROR_SUCCESS rather
    // than keep an earlier code.
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(ScratchDir::Read(path).size(), c.size_after);
  }
}

TEST_F(Files, MissingDirectoryAndDirectoriesAreNotFiles) {
  // OPEN_ALWAYS would create the file, but its parent "no" is missing, so the error is
  // ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(Open(dir / "no/such", GENERIC_READ, 0, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A directory does not open as a file and reports ERROR_ACCESS_DENIED. GetFileAttributesA still
  // sees exactly FILE_ATTRIBUTE_DIRECTORY, and DeleteFileA does not remove it.
  EXPECT_EQ(Open(dir.Path(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetFileAttributesA(dir.Path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(DeleteFileA(dir.Path().c_str()));
  EXPECT_EQ(GetFileAttributesA((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, AFifoUnderAFileNameIsRefusedWithoutBlocking) {
  std::string fifo = dir / "deals.bri";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No writer ever opens the FIFO: a blocking open would hang here.
  EXPECT_EQ(Open(fifo, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  // The FIFO is refused with the same error as a directory.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(Files, WithoutFollowingALinkEveryDispositionRefusesIt) {
  const std::string target = dir / "target";
  ScratchDir::Write(target, "abc");
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "missing").c_str(), (dir / "dangling").c_str()), 0);
  for (const char* name : {"link", "dangling"}) {
    // Every disposition, including the creating ones, fails with ERROR_STOPPED_ON_SYMLINK, both
    // for a link to an existing file and for a dangling one.
    for (DWORD creation : {CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(creation));
      HANDLE file = CreateFileA(Win(dir / name).c_str(), GENERIC_WRITE, 0, nullptr, creation,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_SYMLINK, nullptr);
      EXPECT_EQ(file, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_STOPPED_ON_SYMLINK));
    }
  }
  // CREATE_ALWAYS and TRUNCATE_EXISTING through the link left "abc" whole, and the creating
  // dispositions did not create the dangling link's target.
  EXPECT_EQ(ScratchDir::Read(target), "abc");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  // A file itself opens as usual.
  HANDLE file = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_NO_SYMLINK, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

TEST_F(Files, FileTypeTellsFilesFromDevices) {
  ScratchDir::Write(dir / "file", "abc");
  HANDLE file = Open(dir / "file", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  HANDLE device = Open("/dev/null", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  // A regular file reports FILE_TYPE_DISK and /dev/null, a character device, reports
  // FILE_TYPE_CHAR.
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
  EXPECT_EQ(GetFileType(device), static_cast<DWORD>(FILE_TYPE_CHAR));
  CloseHandle(file);
  CloseHandle(device);
  // A closed handle gives FILE_TYPE_UNKNOWN and sets ERROR_INVALID_HANDLE.
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, ShareModesAreEnforcedWithinTheProcess) {
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second_opens;
  };
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  // A second open succeeds only when each handle's share mode allows the other's access. In the
  // third row, the first handle shares only reading, so a second asking for GENERIC_WRITE is
  // refused. FILE_APPEND_DATA counts as write access in both directions.
  const Case cases[] = {
      {R, SR | SW, R, SR | SW, true},
      {R, 0, R, SR | SW, false},   // the first shares nothing
      {R, SR, W, SR | SW, false},  // the first does not share writing
      {W, SR | SW, R, SR, false},  // the second would not share the first's writing
      {W, SR | SW, W, SR | SW, true},
      {FILE_APPEND_DATA, SR | SW, W, SR | SW, true},
      {FILE_APPEND_DATA, SR, W, SR | SW, false},  // appending counts as writing
      {FILE_APPEND_DATA, SR | SW, R, SR, false},
  };
  ScratchDir::Write(dir / "s", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2);
    // All cases use the one file "s", so each case closes its first handle before the next case
    // opens.
    HANDLE first = Open(dir / "s", c.access1, c.share1, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(dir / "s", c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens);
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    else EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(first);
  }
  // Sharing nothing succeeds here only if every handle closed above has left the share table.
  HANDLE again = Open(dir / "s", R, 0, OPEN_EXISTING);
  EXPECT_NE(again, INVALID_HANDLE_VALUE) << "closed handles leave the share table";
  CloseHandle(again);
}

TEST_F(Files, RefusedCreateAlwaysLeavesTheFileAlone) {
  ScratchDir::Write(dir / "keep", "precious");
  HANDLE holder = Open(dir / "keep", GENERIC_READ, 0, OPEN_EXISTING);
  // The holder shares nothing, so CREATE_ALWAYS is refused before it can truncate, and "precious"
  // must still be there.
  EXPECT_EQ(Open(dir / "keep", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(ScratchDir::Read(dir / "keep"), "precious");
  CloseHandle(holder);
}

TEST_F(Files, DeleteRespectsShareDelete) {
  ScratchDir::Write(dir / "d", "x");
  HANDLE h = Open(dir / "d", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // The handle lacks FILE_SHARE_DELETE, so deletion fails with ERROR_SHARING_VIOLATION.
  EXPECT_FALSE(DeleteFileA((dir / "d").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  h = Open(dir / "d", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
  // With FILE_SHARE_DELETE the name is removed while the handle is still open. A later delete then
  // finds nothing and reports ERROR_FILE_NOT_FOUND.
  EXPECT_TRUE(DeleteFileA(Win(dir / "d").c_str()));
  CloseHandle(h);
  EXPECT_FALSE(DeleteFileA((dir / "d").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, ReadWriteSeekSizeAndTruncate) {
  HANDLE h = Open(Win(dir / "rw"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  // -4 from the end of a 10-byte file lands at offset 6, so the next read returns "6789": 4 bytes
  // into a 16-byte buffer.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &done, nullptr));
  EXPECT_EQ(std::string(buf, done), "6789");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &done, nullptr));
  EXPECT_EQ(done, 0u) << "end of file reads 0 bytes";

  // The position is 10 after the reads. Moving back 20 would give -10, so the call fails with
  // INVALID_SET_FILE_POINTER and a nonzero last error.
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  LARGE_INTEGER to{}, at{};
  to.QuadPart = 3;
  // SetFilePointerEx reports the new position in at. SetEndOfFile then cuts the file there, so the
  // size and the content after close become 3 bytes, "012".
  ASSERT_TRUE(SetFilePointerEx(h, to, &at, FILE_BEGIN));
  EXPECT_EQ(at.QuadPart, 3);
  ASSERT_TRUE(SetEndOfFile(h));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 3);
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  EXPECT_EQ(ScratchDir::Read(dir / "rw"), "012");
}

TEST_F(Files, AccessIsCheckedPerHandle) {
  ScratchDir::Write(dir / "a", "abc");
  HANDLE r = Open(dir / "a", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  DWORD done = 0;
  // Access is checked against the handle, not the file. The read-only handle cannot write or
  // truncate, and the write-only handle cannot read, though both share the same file.
  EXPECT_FALSE(WriteFile(r, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(r));
  HANDLE w = Open(dir / "a", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  char c;
  EXPECT_FALSE(ReadFile(w, &c, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(r);
  CloseHandle(w);
  // After CloseHandle the error is ERROR_INVALID_HANDLE, not an access error.
  EXPECT_FALSE(ReadFile(r, &c, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Two writers on one file, each positioned at the end once: with append access neither
// overwrites the other's lines.
TEST_F(Files, AppendAccessNeverOverwritesAnotherWriter) {
  ScratchDir::Write(dir / "log", "start\n");
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE a = Open(dir / "log", FILE_APPEND_DATA, share, OPEN_ALWAYS);
  HANDLE b = Open(dir / "log", FILE_APPEND_DATA, share, OPEN_ALWAYS);
  // Both handles start at offset 6. With append access every write goes to the current end, so b1
  // does not overwrite a1, and a2 after a seek to the beginning does not overwrite "start". Return
  // values are unchecked; the final content is the whole check.
  SetFilePointer(a, 0, nullptr, FILE_END);
  SetFilePointer(b, 0, nullptr, FILE_END);
  DWORD done = 0;
  WriteFile(a, "a1\n", 3, &done, nullptr);
  WriteFile(b, "b1\n", 3, &done, nullptr);
  SetFilePointer(a, 0, nullptr, FILE_BEGIN);
  WriteFile(a, "a2\n", 3, &done, nullptr);
  CloseHandle(a);
  CloseHandle(b);
  EXPECT_EQ(ScratchDir::Read(dir / "log"), "start\na1\nb1\na2\n");
}

TEST_F(Files, OverlappedRecordGivesTheOffsetAndCompletesAtOnce) {
  ScratchDir::Write(dir / "o", "0123456789");
  HANDLE h = Open(dir / "o", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED ov{};
  // The read starts at ov.Offset 7, not at the handle's position. Only 3 of the 8 requested bytes
  // exist, InternalHigh holds that count, and the event is already signalled because the read
  // finished inside the call.
  ov.Offset = 7;
  ov.hEvent = event;
  char buf[8] = {};
  DWORD done = 0;
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &done, &ov));
  EXPECT_EQ(std::string(buf, done), "789");
  EXPECT_EQ(ov.InternalHigh, 3u);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);

  // At offset 10, the end, an overlapped read fails with ERROR_HANDLE_EOF. A plain read at the end
  // instead succeeds with 0 bytes.
  ov.Offset = 10;
  EXPECT_FALSE(ReadFile(h, buf, sizeof buf, &done, &ov));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
  CloseHandle(event);
  CloseHandle(h);
}

TEST_F(Files, RegisteredPrefixesGoToTheirOpener) {
  // A stream with no position or size: Read reports nothing left and Write accepts every byte.
  struct Device : platform::kernel::StreamObject {
    bool Read(void*, DWORD, DWORD* done) override { return *done = 0, true; }
    bool Write(const void*, DWORD n, DWORD* done) override { return *done = n, true; }
  };
  std::string seen;
  // The prefix is registered in lower case and opened as "TESTDEV", so the prefix match ignores
  // case. The opener still receives the path as the caller wrote it. The registration is
  // process-wide and outlives this test.
  platform::kernel::RegisterPathOpener("\\\\.\\testdev\\", [&seen](const std::string& path, DWORD, DWORD, DWORD, DWORD) {
    seen = path;
    return platform::kernel::Register(std::make_shared<Device>());
  });
  HANDLE h = CreateFileA("\\\\.\\TESTDEV\\unit1", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(seen, "\\\\.\\TESTDEV\\unit1");
  // A registered stream is not a file: seeking fails with ERROR_INVALID_FUNCTION, and its size is
  // INVALID_FILE_SIZE.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER) << "not a file";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
  CloseHandle(h);
}

// Files read as data are regular files: nothing else under the name is opened, not even
// through an opener registered for its prefix.
TEST_F(Files, OnlyRegularFilesOpenAsData) {
  ScratchDir::Write(dir / "data.bin", "abc");
  // A backslash path to a 3-byte regular file opens, and a read into 4 bytes returns 3.
  HANDLE h = OpenRegularFileA(Win(dir / "data.bin").c_str(), FILE_SHARE_READ);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[4];
  DWORD done = 0;
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 3u);
  CloseHandle(h);

  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  bool opened = false;
  // The opener only records that it ran; the test requires OpenRegularFileA to refuse the device
  // path without ever calling it.
  platform::kernel::RegisterPathOpener("\\\\.\\datadev\\", [&opened](const std::string&, DWORD, DWORD, DWORD, DWORD) {
    opened = true;
    return INVALID_HANDLE_VALUE;
  });
  // A FIFO, a directory, a character device and a registered device path all fail with
  // ERROR_BAD_FILE_TYPE. The FIFO has no writer, so its refusal must not block either.
  const std::string paths[] = {dir / "pipe", dir.Path(), "/dev/null", "\\\\.\\datadev\\x"};
  for (const std::string& path : paths) {
    EXPECT_EQ(OpenRegularFileA(path.c_str(), FILE_SHARE_READ), INVALID_HANDLE_VALUE) << path;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FILE_TYPE)) << path;
  }
  EXPECT_FALSE(opened);
}

TEST_F(Files, DirectoriesAndTheCurrentDirectory) {
  std::string sub = Win(dir / "sub");
  EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  // Creating an existing directory fails with ERROR_ALREADY_EXISTS. Creating one whose parent is
  // missing fails with ERROR_PATH_NOT_FOUND, so only one level is made.
  EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA((dir / "x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // A zero-sized buffer returns the size needed including the NUL, and a buffer one byte short
  // returns that same size again. A big enough buffer returns the length without the NUL. For
  // "/home/u" the size needed is 8, and the filled call returns 7.
  DWORD needed = GetCurrentDirectoryA(0, nullptr);
  ASSERT_GT(needed, 1u);
  std::string cwd(needed, '\0');
  EXPECT_EQ(GetCurrentDirectoryA(needed - 1, cwd.data()), needed) << "too small: the size needed";
  EXPECT_EQ(GetCurrentDirectoryA(needed, cwd.data()), needed - 1);
  EXPECT_EQ(std::strlen(cwd.c_str()), needed - 1);
}

}  // namespace
