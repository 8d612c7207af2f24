// A registry in a fresh scratch directory (not yet created, so the first write makes it),
// with problem reports collected and writing allowed.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "support/scratch_dir.h"
#include "tests/support/registry/registry_test_support.h"

// Each test gets its own scratch directory and registry location, and every key handed out through
// Create or Open is closed again in TearDown.
class RegistryTest : public ::testing::Test {
 public:
  // The directory path is only computed here, not created. The environment variable must be set
  // before any registry call so that the registry uses this test's folder.
  void SetUp() override {
    dir = scratch / "settings";
    hklm_file = dir + "/local_machine.hive";
    ::setenv("TAVELON_REGISTRY_DIR", dir.c_str(), 1);
    // Every problem the registry reports is appended to problems, which ProblemMentions searches.
    // TearDown removes this reporter because the lambda holds this.
    platform::registry::SetProblemReporter([this](const std::string& text) { problems.push_back(text); });
    platform::registry::SetWriteAccessDeniedForTest(false);
  }
  void TearDown() override {
    // Only handles recorded by Create and Open are closed here; keys opened any other way stay the
    // test's job.
    for (HKEY key : opened) RegCloseKey(key);
    platform::registry::SetWriteAccessDeniedForTest(false);
    platform::registry::SetProblemReporter(nullptr);
    ::unsetenv("TAVELON_REGISTRY_DIR");
  }

  // Creates (or opens) a key with full access; closed at the end of the test.
  HKEY Create(HKEY parent, const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    // When creation fails, the expectation fails and null is returned, with nothing recorded for
    // closing.
    if (key) opened.push_back(key);
    return key;
  }
  LONG Open(HKEY parent, const char* path, REGSAM access, HKEY* key) {
    LONG result = RegOpenKeyExA(parent, path, 0, access, key);
    if (result == ERROR_SUCCESS) opened.push_back(*key);
    return result;
  }
  static LONG Set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
  }
  struct Stored {
    // -1 marks a Stored whose query never ran; Query replaces it with the real result.
    LONG result = -1;
    DWORD type = 0;
    std::string bytes;
  };
  static Stored Query(HKEY key, const char* name) {
    Stored s;
    DWORD size = 0;
    // The first call passes no buffer and only learns the type and size; on failure the error is
    // returned with bytes left empty.
    s.result = RegQueryValueExA(key, name, nullptr, &s.type, nullptr, &size);
    if (s.result != ERROR_SUCCESS) return s;
    s.bytes.assign(size, '\0');
    s.result = RegQueryValueExA(key, name, nullptr, &s.type, reinterpret_cast<BYTE*>(s.bytes.data()), &size);
    // The second call may report a smaller size than the first, so the string is cut to what was
    // actually written.
    s.bytes.resize(size);
    return s;
  }
  bool ProblemMentions(const std::string& part) const {
    for (const std::string& p : problems) {
      if (p.find(part) != std::string::npos) return true;
    }
    return false;
  }

  test_support::ScratchDir scratch;
  std::string dir;
  std::string hklm_file;
  std::vector<std::string> problems;
  std::vector<HKEY> opened;
};
