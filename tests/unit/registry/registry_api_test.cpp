// The registry calls: typed values, names, the query protocol, access rights, deletion and
// handles.
#include <sys/stat.h>

#include "registry_fixture.h"

namespace {

using namespace std::string_literals;

// All values are set before any is read back, so a later Set that disturbed an earlier value would
// fail the read loop. The cases include a REG_SZ with no NUL, a two-byte dword, a list without its
// closing NUL and type 0xFFFFFFFF. Each must come back with its type and bytes exactly as given,
// so the store does not check data against its type. The s suffix keeps embedded NULs in each byte
// string's length.
TEST_F(RegistryTest, ValuesOfEveryTypeReadBackByteForByte) {
  struct Case {
    const char* name;
    DWORD type;
    std::string bytes;
  };
  const Case cases[] = {
      {"Count", REG_DWORD, "\x01\x02\x03\x04"s},
      {"Minus one", REG_DWORD, "\xff\xff\xff\xff"s},
      {"Path", REG_SZ, "C:\\deals\\\"week\"\n\0"s},
      {"Empty", REG_SZ, "\0"s},
      {"No NUL", REG_SZ, "abc"s},
      {"NUL inside", REG_SZ, "a\0b\0"s},
      {"Blob", REG_BINARY, "\x00\xff\x7f\x80"s},
      {"No bytes", REG_BINARY, ""s},
      {"List", REG_MULTI_SZ, "a\0b\0\0"s},
      {"Empty list", REG_MULTI_SZ, "\0"s},
      {"Gap in list", REG_MULTI_SZ, "a\0\0b\0\0"s},
      {"Unended list", REG_MULTI_SZ, "a\0b"s},
      {"Quad", REG_QWORD, "\x01\0\0\0\0\0\0\x80"s},
      {"Short dword", REG_DWORD, "\x01\x02"s},
      {"Odd type", 0xFFFFFFFFu, "x"s},
      {"", REG_SZ, "the default value\0"s},
      {"\x01\"\\ name \x7f\xc3\xa9", REG_SZ, "\xc3\xa9t\xc3\xa9\0"s},
  };
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon\\Tavelon\\Types");
  for (const Case& c : cases) ASSERT_EQ(Set(key, c.name, c.type, c.bytes), ERROR_SUCCESS) << c.name;
  for (const Case& c : cases) {
    Stored s = Query(key, c.name);
    EXPECT_EQ(s.result, ERROR_SUCCESS) << c.name;
    EXPECT_EQ(s.type, c.type) << c.name;
    EXPECT_EQ(s.bytes, c.bytes) << c.name;
  }
  EXPECT_TRUE(problems.empty());
  // The common kinds stay readable in the file.
  std::string text = test_support::ScratchDir::Read(hklm_file);
  // A dword is written as eight hex digits with the most significant byte first: the stored bytes
  // 01 02 03 04 appear as 04030201.
  EXPECT_NE(text.find("value \"Count\" dword 04030201"), std::string::npos) << text;
  // In the file, quotes and backslashes inside sz text are escaped with a backslash and the
  // newline becomes \x0a. The C++ literal doubles each of these escapes again. The closing quote
  // follows \x0a directly, so the stored trailing NUL is not written.
  EXPECT_NE(text.find("value \"Path\" sz \"C:\\\\deals\\\\\\\"week\\\"\\x0a\""), std::string::npos) << text;
  // The list a\0b\0\0 is written as one quoted text per string, with no text for the terminating
  // empty string.
  EXPECT_NE(text.find("value \"List\" multi_sz \"a\" \"b\""), std::string::npos) << text;
}

// The second Set differs from the first only in case, so it replaces the first value instead of
// adding one. The file keeps the spelling the name had when it was first stored.
TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon\\DealMenu");
  ASSERT_EQ(Set(key, "StopCard", REG_SZ, "1\0"s), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "STOPCARD", REG_SZ, "2\0"s), ERROR_SUCCESS);
  HKEY other = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\tavelon\\dealmenu", KEY_READ, &other), ERROR_SUCCESS);
  EXPECT_EQ(Query(other, "stopcard").bytes, "2\0"s);
  DWORD disposition = 0;
  HKEY again = nullptr;
  // Creating with a differently cased path reports REG_OPENED_EXISTING_KEY, showing that key
  // lookup also ignores case.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\TAVELON", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                            nullptr, &again, &disposition),
            ERROR_SUCCESS);
  opened.push_back(again);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  std::string text = test_support::ScratchDir::Read(hklm_file);
  // The key line keeps the casing from the first Create, although later opens spelled it SOFTWARE,
  // tavelon and software.
  EXPECT_NE(text.find("key \"Software\\\\Tavelon\\\\DealMenu\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"StopCard\""), std::string::npos);
  EXPECT_EQ(text.find("STOPCARD"), std::string::npos);
}

TEST_F(RegistryTest, QueryGivesSizeFirstAndRefusesSmallBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Test");
  ASSERT_EQ(Set(key, "Text", REG_SZ, "hello\0"s), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // With a null data pointer the call only reports the type and the size: six bytes for "hello"
  // plus its NUL.
  EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 6u);

  BYTE small[4] = {9, 9, 9, 9};
  size = sizeof small;
  // A four-byte buffer is too small for six bytes. The call gives ERROR_MORE_DATA and sets size to
  // the six bytes needed, so the caller can allocate and ask again.
  EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(small[0], 9) << "nothing is written into a buffer that is too small";

  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);
  // A data buffer without a size pointer is refused, because the call would have no length to
  // check against.
  EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, small, nullptr), ERROR_INVALID_PARAMETER);
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // A failed open leaves the output handle null.
  EXPECT_EQ(missing, nullptr);
}

TEST_F(RegistryTest, ReadAccessNeverCreatesOrChangesAnything) {
  HKEY software = nullptr;
  // The hive's Software key can be opened before anything has been written. The stat check below
  // shows that no directory exists at this point.
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "Software", KEY_READ, &software), ERROR_SUCCESS)
      << "the hive's Software key exists from the start";
  HKEY created = nullptr;
  EXPECT_EQ(RegCreateKeyExA(software, "Tavelon", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &created,
                            nullptr),
            ERROR_ACCESS_DENIED)
      << "creating needs KEY_CREATE_SUB_KEY on the parent";
  EXPECT_EQ(Set(software, "Value", REG_SZ, "x\0"s), ERROR_ACCESS_DENIED);
  struct stat st {};
  // After the refused create and set, the scratch directory still does not exist, so reading
  // touched no file.
  EXPECT_NE(::stat(dir.c_str(), &st), 0) << "no directory or file was made by reading";

  HKEY writable = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon");
  ASSERT_EQ(Set(writable, "Value", REG_SZ, "x\0"s), ERROR_SUCCESS);
  HKEY read_only = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Tavelon", KEY_READ, &read_only), ERROR_SUCCESS);
  // Rights belong to each handle. A KEY_READ handle cannot delete a value, and a KEY_SET_VALUE
  // handle cannot query one, even on the same key.
  EXPECT_EQ(RegDeleteValueA(read_only, "Value"), ERROR_ACCESS_DENIED);
  HKEY write_only = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Tavelon", KEY_SET_VALUE, &write_only), ERROR_SUCCESS);
  EXPECT_EQ(Query(write_only, "Value").result, ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, DeniedWritingRefusesWriteOpensAndChanges) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon");
  ASSERT_EQ(Set(key, "Kept", REG_DWORD, "\x07\0\0\0"s), ERROR_SUCCESS);
  // This snapshot of the file is compared at the end, to show that no refused call wrote anything.
  std::string before = test_support::ScratchDir::Read(hklm_file);

  // Once write access is denied, opens that ask for KEY_WRITE fail. Changes through handles opened
  // earlier with write rights are refused as well, while reads still work.
  platform::registry::SetWriteAccessDeniedForTest(true);
  HKEY denied = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ | KEY_WRITE, &denied), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tavelon", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                            nullptr, &denied, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(denied, nullptr);
  EXPECT_EQ(Set(key, "Kept", REG_DWORD, "\x08\0\0\0"s), ERROR_ACCESS_DENIED) << "a handle opened before is refused too";
  EXPECT_EQ(RegDeleteValueA(key, "Kept"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Tavelon"), ERROR_ACCESS_DENIED);
  HKEY reader = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Tavelon", KEY_READ, &reader), ERROR_SUCCESS);
  EXPECT_EQ(Query(reader, "Kept").bytes, "\x07\0\0\0"s);
  EXPECT_EQ(test_support::ScratchDir::Read(hklm_file), before);
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
  HKEY section = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon\\Tavelon\\Split");
  Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon\\Tavelon\\Split\\Inner");
  ASSERT_EQ(Set(section, "A", REG_SZ, "a\0"s), ERROR_SUCCESS);
  ASSERT_EQ(Set(section, "B", REG_SZ, "b\0"s), ERROR_SUCCESS);

  // Value names ignore case when deleting, so "a" removes the value stored as "A".
  EXPECT_EQ(RegDeleteValueA(section, "a"), ERROR_SUCCESS);
  EXPECT_EQ(Query(section, "A").result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Query(section, "B").bytes, "b\0"s) << "only that value goes";
  EXPECT_EQ(RegDeleteValueA(section, "A"), ERROR_FILE_NOT_FOUND);

  HKEY app = Create(HKEY_LOCAL_MACHINE, "Software\\Tavelon\\Tavelon");
  // A key that still has subkeys cannot be deleted. Its Inner child must go first, so the order of
  // these deletes matters.
  EXPECT_EQ(RegDeleteKeyA(app, "Split"), ERROR_ACCESS_DENIED) << "a key with subkeys stays";
  EXPECT_EQ(RegDeleteKeyA(app, "Split\\Inner"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(app, "Split"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(app, "Split"), ERROR_FILE_NOT_FOUND);
  // The section handle outlives its key. Reads and writes through it then give ERROR_KEY_DELETED,
  // not ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(Query(section, "B").result, ERROR_KEY_DELETED) << "a handle to a deleted key";
  EXPECT_EQ(Set(section, "B", REG_SZ, "b\0"s), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyA(app, ""), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteKeyA(app, nullptr), ERROR_INVALID_PARAMETER);
  // The hive's own Software key cannot be deleted, even though it has no parent handle in the
  // tests.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software"), ERROR_ACCESS_DENIED) << "the hive's own key stays";
}

TEST_F(RegistryTest, HandlesAndArguments) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Handles");
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Once a handle is closed, every use of it gives ERROR_INVALID_HANDLE, including a second close.
  // Closing a predefined root such as HKEY_LOCAL_MACHINE succeeds and leaves it usable.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Query(key, "x").result, ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegFlushKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

  HKEY out = nullptr;
  // Only HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER are kept, so other predefined roots are refused
  // as handles.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE) << "not a hive we keep";
  EXPECT_EQ(RegOpenKeyExA(nullptr, "Software", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  std::string too_deep = "Software";
  // This path has Software plus 512 more names, 513 levels in all. That is one past the depth of
  // 512 that the hive text accepts.
  for (int i = 1; i < 513; ++i) too_deep += "\\k";
  // The paths are refused for a leading separator, an empty name between separators, a trailing
  // separator, a 256-character name and too many levels.
  const std::string bad_paths[] = {"\\Software", "Software\\\\x", "Software\\", std::string(256, 'k'), too_deep};
  for (const std::string& bad : bad_paths) {
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, bad.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_INVALID_PARAMETER)
        << bad;
  }
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\V", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &out, nullptr),
            ERROR_INVALID_PARAMETER)
      << "volatile keys are not kept";
  HKEY same = nullptr;
  // A null sub key opens the given key again, yielding a second handle to the same key.
  ASSERT_EQ(Open(HKEY_CURRENT_USER, nullptr, KEY_READ, &same), ERROR_SUCCESS) << "no sub key opens the key again";
  HKEY values = Create(HKEY_CURRENT_USER, "Software\\Values");
  // A null data pointer with a nonzero size is refused. The overlong value name below is refused
  // even when the data is empty.
  EXPECT_EQ(RegSetValueExA(values, "x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(values, std::string(16384, 'v').c_str(), 0, REG_BINARY, nullptr, 0),
            ERROR_INVALID_PARAMETER);
}

// The same path under each root holds its own value, and each root is stored in its own file in
// the scratch directory.
TEST_F(RegistryTest, TheTwoHivesAreKeptApart) {
  HKEY machine = Create(HKEY_LOCAL_MACHINE, "Software\\Shared");
  HKEY user = Create(HKEY_CURRENT_USER, "Software\\Shared");
  ASSERT_EQ(Set(machine, "Where", REG_SZ, "machine\0"s), ERROR_SUCCESS);
  ASSERT_EQ(Set(user, "Where", REG_SZ, "user\0"s), ERROR_SUCCESS);
  EXPECT_EQ(Query(machine, "Where").bytes, "machine\0"s);
  EXPECT_EQ(Query(user, "Where").bytes, "user\0"s);
  EXPECT_NE(test_support::ScratchDir::Read(dir + "/current_user.hive").find("\"user\""), std::string::npos);
}

}  // namespace
