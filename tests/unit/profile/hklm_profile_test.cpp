// The settings store over a registry in a scratch directory, as the program sets it up:
// registry key "Tavelon", application name "Tavelon".
#include "mfcctrls/profile/hklm_profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/afx/app_name.h"
#include "support/scratch_dir.h"
#include "tests/support/registry/registry_test_support.h"

namespace {

using namespace std::string_literals;

// Every test starts with the registry held under scratch/settings and with problem reports
// swallowed. The registry key and the application name are both "Tavelon", so settings live under
// HKLM\Software\Tavelon\Tavelon.
class HklmProfileTest : public ::testing::Test {
 public:
  void SetUp() override {
    ::setenv("TAVELON_REGISTRY_DIR", (scratch / "settings").c_str(), 1);
    platform::registry::SetProblemReporter([](const std::string&) {});
    AfxSetAppName("Tavelon");
    profile.SetRegistryKey("Tavelon");
  }
  // This undoes each global hook that SetUp or a test may have set: write denial, the reporter,
  // the string loader and the application name. Without that, one test's state would carry into
  // the next.
  void TearDown() override {
    platform::registry::SetWriteAccessDeniedForTest(false);
    platform::registry::SetProblemReporter(nullptr);
    platform::afx::SetStringResourceLoader(nullptr);
    AfxSetAppName(nullptr);
    ::unsetenv("TAVELON_REGISTRY_DIR");
  }

  // Stores raw bytes under HKLM\Software\Tavelon\Tavelon\<section>, as another tool might.
  static void StoreRaw(const char* section, const char* entry, DWORD type, const std::string& bytes) {
    std::string path = "Software\\Tavelon\\Tavelon\\"s + section;
    HKEY key = nullptr;
    // RegCreateKeyExA creates every missing key along the path. The ASSERT returns from this
    // helper only, not from the test.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Exactly bytes.size() bytes are stored, with nothing added. This lets tests store values
    // without a terminating NUL, or values of the wrong size.
    EXPECT_EQ(RegSetValueExA(key, entry, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The type and bytes stored for an entry; type 0 when there is none.
  static std::pair<DWORD, std::string> Raw(const char* section, const char* entry) {
    std::string path = "Software\\Tavelon\\Tavelon\\"s + section;
    HKEY key = nullptr;
    // A missing section key reads as {0, ""}.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {0, ""};
    DWORD type = 0, size = 0;
    std::string bytes;
    // The first query passes no buffer and only learns the size. The second fills a buffer of
    // exactly that size.
    if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      bytes.resize(size);
      RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    }
    RegCloseKey(key);
    return {type, bytes};
  }
  static bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // The array is copied into a std::vector so that EXPECT_EQ can compare it and print it.
  static std::vector<std::string> Strings(const CStringArray& array) {
    std::vector<std::string> out;
    for (int i = 0; i < array.GetSize(); ++i) out.emplace_back(static_cast<LPCTSTR>(array[i]));
    return out;
  }

  test_support::ScratchDir scratch;
  CHklmProfile profile;
};

TEST_F(HklmProfileTest, MissingSettingsGiveTheDefaultsAndCreateNothing) {
  // GetProfileInt returns UINT, so a default of -1 comes back as 0xFFFFFFFF. The cast turns it
  // back into -1.
  EXPECT_EQ(static_cast<int>(profile.GetProfileInt("DealMenu", "StartDeal", -1)), -1);
  EXPECT_EQ(profile.GetProfileString("DealMenu", "DealFile", "none"), "none");
  EXPECT_EQ(profile.GetProfileString("DealMenu", "DealFile"), "") << "a NULL default is the empty string";
  // The pointer and the count start as junk, to show that a failed read sets them to nullptr and
  // 0.
  BYTE* data = reinterpret_cast<BYTE*>(1);
  UINT bytes = 7;
  EXPECT_FALSE(profile.GetProfileBinary("DealMenu", "Blob", &data, &bytes));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(bytes, 0u);
  CStringArray list;
  // The stale item shows that a failed read still empties the caller's array.
  list.Add("stale");
  EXPECT_FALSE(profile.GetProfileStringArray("DealMenu", "List", list));
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_FALSE(KeyExists("Software\\Tavelon")) << "reads never create keys";

  // After this write the application's key exists. An absent entry inside it still gives the
  // default.
  ASSERT_TRUE(profile.WriteProfileInt("Other", "x", 1));
  EXPECT_EQ(profile.GetProfileInt("Other", "missing", 42), 42u);
}

TEST_F(HklmProfileTest, TheFourKindsAreStoredAsTheRegistryTypes) {
  ASSERT_TRUE(profile.WriteProfileInt("Parameters", "Speed", 3));
  ASSERT_TRUE(profile.WriteProfileInt("Parameters", "StartDeal", -1));
  ASSERT_TRUE(profile.WriteProfileString("Parameters", "DealTool", "/usr/bin/dealer"));
  ASSERT_TRUE(profile.WriteProfileString("Parameters", "Empty", ""));
  BYTE blob[] = {0, 1, 0xfe, 0xff};
  ASSERT_TRUE(profile.WriteProfileBinary("Parameters", "Blob", blob, sizeof blob));
  CStringArray list;
  list.Add("a");
  list.Add("b");
  ASSERT_TRUE(profile.WriteProfileStringArray("Parameters", "List", list));
  ASSERT_TRUE(profile.WriteProfileStringArray("Parameters", "None", CStringArray()));

  // A REG_DWORD holds four little-endian bytes: 3 is 03 00 00 00 and -1 is ff ff ff ff.
  EXPECT_EQ(Raw("Parameters", "Speed"), std::make_pair(REG_DWORD, "\x03\0\0\0"s));
  EXPECT_EQ(Raw("Parameters", "StartDeal"), std::make_pair(REG_DWORD, "\xff\xff\xff\xff"s));
  // A REG_SZ keeps its terminating NUL, so the empty string is stored as one byte.
  EXPECT_EQ(Raw("Parameters", "DealTool"), std::make_pair(REG_SZ, "/usr/bin/dealer\0"s));
  EXPECT_EQ(Raw("Parameters", "Empty"), std::make_pair(REG_SZ, "\0"s));
  EXPECT_EQ(Raw("Parameters", "Blob"), std::make_pair(REG_BINARY, "\0\x01\xfe\xff"s));
  // Each string ends in a NUL and one more NUL ends the list. So {"a", "b"} takes 5 bytes, and an
  // empty array is the single final NUL.
  EXPECT_EQ(Raw("Parameters", "List"), std::make_pair(REG_MULTI_SZ, "a\0b\0\0"s));
  EXPECT_EQ(Raw("Parameters", "None"), std::make_pair(REG_MULTI_SZ, "\0"s)) << "an empty array is one NUL";

  EXPECT_EQ(profile.GetProfileInt("parameters", "SPEED", 0), 3u) << "names ignore case";
  EXPECT_EQ(static_cast<int>(profile.GetProfileInt("Parameters", "StartDeal", 0)), -1);
  EXPECT_EQ(profile.GetProfileString("Parameters", "DealTool", "x"), "/usr/bin/dealer");
  EXPECT_EQ(profile.GetProfileString("Parameters", "Empty", "default"), "") << "empty is not missing";
  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(profile.GetProfileBinary("Parameters", "Blob", &data, &bytes));
  // The caller owns the buffer handed back. unique_ptr<BYTE[]> frees it with delete[].
  std::unique_ptr<BYTE[]> owned(data);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), bytes), "\0\x01\xfe\xff"s);
  CStringArray back;
  ASSERT_TRUE(profile.GetProfileStringArray("Parameters", "List", back));
  EXPECT_EQ(Strings(back), (std::vector<std::string>{"a", "b"}));
  // The array still holds "a" and "b" from the read above. A read replaces its contents rather
  // than appending to them.
  ASSERT_TRUE(profile.GetProfileStringArray("Parameters", "None", back));
  EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(HklmProfileTest, NullValueDeletesTheEntryAndNullEntryTheSection) {
  ASSERT_TRUE(profile.WriteProfileString("Split", "A", "1"));
  ASSERT_TRUE(profile.WriteProfileString("Split", "B", "2"));
  // A null value deletes only this entry. A second delete finds nothing and returns FALSE.
  EXPECT_TRUE(profile.WriteProfileString("Split", "A", nullptr));
  EXPECT_EQ(profile.GetProfileString("Split", "A", "gone"), "gone");
  EXPECT_EQ(profile.GetProfileString("Split", "B", "gone"), "2");
  EXPECT_FALSE(profile.WriteProfileString("Split", "A", nullptr)) << "nothing left to delete";

  // A null entry deletes the whole section key, but the application's key above it stays.
  EXPECT_TRUE(profile.WriteProfileString("Split", nullptr, nullptr));
  EXPECT_FALSE(KeyExists("Software\\Tavelon\\Tavelon\\Split"));
  EXPECT_TRUE(KeyExists("Software\\Tavelon\\Tavelon"));
  EXPECT_FALSE(profile.WriteProfileString("Split", nullptr, nullptr));
}

TEST_F(HklmProfileTest, ListsEndAtTheFirstEmptyString) {
  // In "Leading" the first string is already empty, so the list holds nothing. In "Middle" the
  // empty string after "a" ends the list, and "b" is never read.
  StoreRaw("Lists", "Leading", REG_MULTI_SZ, "\0a\0\0"s);
  StoreRaw("Lists", "Middle", REG_MULTI_SZ, "a\0\0b\0\0"s);
  CStringArray list;
  EXPECT_TRUE(profile.GetProfileStringArray("Lists", "Leading", list));
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_TRUE(profile.GetProfileStringArray("Lists", "Middle", list));
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"a"}));
}

TEST_F(HklmProfileTest, WithoutWriteAccessWritesFailAndReadsGiveDefaults) {
  // With writes denied, every write fails and no key is created. Reads then find nothing and give
  // their defaults, and GetAppRegistryKey(FALSE) gives nullptr.
  platform::registry::SetWriteAccessDeniedForTest(true);
  EXPECT_FALSE(profile.WriteProfileInt("DealMenu", "StartDeal", 5));
  EXPECT_EQ(profile.GetProfileInt("DealMenu", "StartDeal", 1), 1u);
  EXPECT_FALSE(profile.WriteProfileString("DealMenu", "DealFile", "x"));
  BYTE byte = 1;
  EXPECT_FALSE(profile.WriteProfileBinary("DealMenu", "Blob", &byte, 1));
  EXPECT_FALSE(profile.WriteProfileString("DealMenu", nullptr, nullptr));
  EXPECT_EQ(profile.GetAppRegistryKey(FALSE), nullptr);
  EXPECT_FALSE(KeyExists("Software\\Tavelon"));
}

// Values written by other tools with the wrong type or size give the default (or FALSE),
// never their bytes reinterpreted.
TEST_F(HklmProfileTest, WrongTypesAndSizesGiveTheDefault) {
  // An integer is read only from a REG_DWORD of exactly four bytes. Text, binary data, 2 bytes and
  // 8 bytes all give the default of 77.
  StoreRaw("Odd", "TextForInt", REG_SZ, "12\0"s);
  StoreRaw("Odd", "BinaryForInt", REG_BINARY, "\x05\0\0\0"s);
  StoreRaw("Odd", "ShortInt", REG_DWORD, "\x05\0"s);
  StoreRaw("Odd", "LongInt", REG_DWORD, "\x05\0\0\0\0\0\0\0"s);
  // Only REG_SZ is read as text, so DWORD, binary and multi-string values give "default" instead
  // of their bytes.
  StoreRaw("Odd", "IntForText", REG_DWORD, "AB\0\0"s);
  StoreRaw("Odd", "BinaryForText", REG_BINARY, "AB\0"s);
  StoreRaw("Odd", "ListForText", REG_MULTI_SZ, "AB\0\0"s);
  for (const char* entry : {"TextForInt", "BinaryForInt", "ShortInt", "LongInt"}) {
    EXPECT_EQ(profile.GetProfileInt("Odd", entry, 77), 77u) << entry;
  }
  for (const char* entry : {"IntForText", "BinaryForText", "ListForText"}) {
    EXPECT_EQ(profile.GetProfileString("Odd", entry, "default"), "default") << entry;
  }
  // GetProfileBinary refuses text, DWORD and multi-string values, and leaves the pointer null.
  for (const char* entry : {"TextForInt", "IntForText", "ListForText"}) {
    BYTE* data = nullptr;
    UINT bytes = 0;
    EXPECT_FALSE(profile.GetProfileBinary("Odd", entry, &data, &bytes)) << entry;
    EXPECT_EQ(data, nullptr);
  }
  // GetProfileStringArray accepts only REG_MULTI_SZ, so text, DWORD and binary values make it
  // return FALSE.
  for (const char* entry : {"TextForInt", "IntForText", "BinaryForText"}) {
    CStringArray list;
    EXPECT_FALSE(profile.GetProfileStringArray("Odd", entry, list)) << entry;
  }
}

// Strings stored without their terminating NULs are read within their bytes.
TEST_F(HklmProfileTest, UnterminatedStringsAreReadSafely) {
  // Each value stops short of its terminating NULs. "abc" has 3 bytes and reads as "abc". Zero
  // bytes read as "". In "a\0bc" the unterminated "bc" becomes the last string. "xy\0" has no
  // closing NUL for the list and gives just {"xy"}.
  StoreRaw("Raw", "Text", REG_SZ, "abc"s);
  StoreRaw("Raw", "NoBytes", REG_SZ, ""s);
  StoreRaw("Raw", "List", REG_MULTI_SZ, "a\0bc"s);
  StoreRaw("Raw", "OneNul", REG_MULTI_SZ, "xy\0"s);
  EXPECT_EQ(profile.GetProfileString("Raw", "Text", "d"), "abc");
  EXPECT_EQ(profile.GetProfileString("Raw", "NoBytes", "d"), "");
  CStringArray list;
  EXPECT_TRUE(profile.GetProfileStringArray("Raw", "List", list));
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "bc"}));
  EXPECT_TRUE(profile.GetProfileStringArray("Raw", "OneNul", list));
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"xy"}));
}

TEST_F(HklmProfileTest, WhereTheSettingsLive) {
  // The path is Software\<registry key>\<profile name>\<section>. Until SetProfileName is called,
  // the profile name is the application's name.
  ASSERT_TRUE(profile.WriteProfileInt("Windowspos", "x", 10));
  EXPECT_TRUE(KeyExists("Software\\Tavelon\\Tavelon\\Windowspos")) << "the application's name is the second key";

  profile.SetProfileName("Viewer");
  EXPECT_EQ(profile.GetProfileName(), "Viewer");
  ASSERT_TRUE(profile.WriteProfileInt("Windowspos", "x", 20));
  EXPECT_TRUE(KeyExists("Software\\Tavelon\\Viewer\\Windowspos"));
  EXPECT_EQ(profile.GetProfileInt("Windowspos", "x", 0), 20u);

  // With TRUE, an existing section gives a key that the caller must close. A section that does not
  // exist gives nullptr.
  HKEY section = profile.GetSectionKey("Windowspos", TRUE);
  ASSERT_NE(section, nullptr) << "the caller's key to close";
  EXPECT_EQ(RegCloseKey(section), ERROR_SUCCESS);
  EXPECT_EQ(profile.GetSectionKey("Missing", TRUE), nullptr);
  HKEY app = profile.GetAppRegistryKey(TRUE);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(RegCloseKey(app), ERROR_SUCCESS);

  // The loader knows only id 7. SetRegistryKey(7u) therefore makes the first key "FromResource",
  // while id 8 finds no string and leaves the profile name "Viewer".
  platform::afx::SetStringResourceLoader([](UINT id) -> const char* { return id == 7 ? "FromResource" : nullptr; });
  profile.SetRegistryKey(7u);
  profile.SetProfileName(8u);  // no such string: the name stays
  ASSERT_TRUE(profile.WriteProfileInt("S", "x", 1));
  EXPECT_TRUE(KeyExists("Software\\FromResource\\Viewer\\S"));
}

TEST_F(HklmProfileTest, MissingNamesAndArgumentsAreRefused) {
  // A null section or entry makes reads give their default and writes fail.
  EXPECT_EQ(profile.GetProfileInt(nullptr, "x", 3), 3u);
  EXPECT_EQ(profile.GetProfileInt("S", nullptr, 3), 3u);
  EXPECT_FALSE(profile.WriteProfileInt(nullptr, "x", 1));
  EXPECT_FALSE(profile.WriteProfileInt("S", nullptr, 1));
  EXPECT_FALSE(profile.WriteProfileString(nullptr, nullptr, nullptr));
  // Null data with a nonzero size is refused, and so are null out-parameters.
  EXPECT_FALSE(profile.WriteProfileBinary("S", "x", nullptr, 4));
  EXPECT_FALSE(profile.GetProfileBinary("S", "x", nullptr, nullptr));

  // With an empty application name and no profile name set, there is no second key. Writes fail
  // and no application key is given.
  AfxSetAppName("");
  EXPECT_FALSE(profile.WriteProfileInt("S", "x", 1)) << "no application name and no profile name";
  EXPECT_EQ(profile.GetAppRegistryKey(TRUE), nullptr);
  AfxSetAppName("Tavelon");
  // A profile with no registry key set writes nothing and reads only defaults. The KeyExists check
  // confirms that neither failure created a key.
  CHklmProfile unnamed;
  EXPECT_FALSE(unnamed.WriteProfileInt("S", "x", 1)) << "no registry key";
  EXPECT_EQ(unnamed.GetProfileInt("S", "x", 9), 9u);
  EXPECT_FALSE(KeyExists("Software\\Tavelon"));
}

TEST_F(HklmProfileTest, AnEmptyBinaryBlockIsABufferOfNoBytes) {
  // Null data with size 0 is accepted. Reading it back gives a non-null buffer of 0 bytes, which
  // the caller still frees with delete[].
  ASSERT_TRUE(profile.WriteProfileBinary("S", "Blob", nullptr, 0));
  BYTE* data = nullptr;
  UINT bytes = 5;
  ASSERT_TRUE(profile.GetProfileBinary("S", "Blob", &data, &bytes));
  std::unique_ptr<BYTE[]> owned(data);
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(bytes, 0u);
}

}  // namespace
