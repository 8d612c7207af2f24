/*
 * Tests the automation class's factory: its class and interface identifiers, writing and removing
 * its class entries, registering and revoking it, and the application lock its objects hold. The
 * fixture points the registry directory variable at a scratch directory and installs a problem
 * reporter that ignores every message. It also installs the automation registrar before each test.
 * TearDown clears the write refusal, the registrar, every factory registration, the reporter and
 * the variable, so each test starts with no factory registered.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/automation/automation_registration.h"
#include "app/automation/main_dlg_auto_proxy.h"
#include "platform/registry/registry.h"
#include "support/scratch_dir.h"
#include "tests/support/registry/registry_test_support.h"

namespace {

// The class entry, under HKEY_CURRENT_USER, that registration creates and removal deletes.
constexpr const char* kClassKey = "Software\\Classes\\CLSID\\{A5F2F5EB-793E-4106-9F96-EE1B7003D333}";

class Automation : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TAVELON_REGISTRY_DIR", (scratch / "settings").c_str(), 1);
    platform::registry::SetProblemReporter([](const std::string&) {});
    app::automation::InstallAutomationRegistrar();
  }
  void TearDown() override {
    // The write refusal is cleared first, so a test that fails while writing is refused cannot
    // leave it on for the next test.
    platform::registry::SetWriteAccessDeniedForTest(false);
    COleObjectFactory::SetRegistrar(nullptr);
    COleObjectFactory::RevokeAll();
    platform::registry::SetProblemReporter(nullptr);
    ::unsetenv("TAVELON_REGISTRY_DIR");
  }

  // The default value of a key under HKEY_CURRENT_USER, or "<missing>".
  static std::string DefaultValue(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
    char text[512] = {};
    // One byte less than the buffer is offered, so the zero from initialising the buffer stays as
    // the terminator even when the value fills the rest.
    DWORD size = sizeof(text) - 1;
    DWORD type = 0;
    LSTATUS result = RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // A failed query or a value that is not a string counts as missing, just like an absent key.
    if (result != ERROR_SUCCESS || type != REG_SZ) return "<missing>";
    return text;
  }

  test_support::ScratchDir scratch;
};

TEST_F(Automation, FactoryDescribesTheClass) {
  const COleObjectFactory& factory = CMainDlgAutoProxy::factory;
  EXPECT_STREQ(static_cast<LPCTSTR>(COleObjectFactory::ClassIdText(factory.GetClassID())),
               "{A5F2F5EB-793E-4106-9F96-EE1B7003D333}");
  EXPECT_STREQ(factory.GetProgID(), "Test.Application");
  // Multi-instance means each client creation gets its own object; the lock test below creates
  // two.
  EXPECT_TRUE(factory.IsMultiInstance());
  EXPECT_STREQ(static_cast<LPCTSTR>(COleObjectFactory::ClassIdText(CMainDlgAutoProxy::dispatch_iid)),
               "{3716E128-F586-4D2C-A722-735827C1369B}");
}

TEST_F(Automation, RegistrationWritesAndRemovesTheClassEntries) {
  // The LocalServer32 entry must name the running program, read here from /proc/self/exe.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  struct Entry {
    std::string key;
    std::string value;
  };
  const Entry entries[] = {
      {"Software\\Classes\\Test.Application\\CLSID", "{A5F2F5EB-793E-4106-9F96-EE1B7003D333}"},
      {kClassKey, "Test.Application"},
      {std::string(kClassKey) + "\\ProgID", "Test.Application"},
      {std::string(kClassKey) + "\\LocalServer32", program},
  };

  // Writing is checked twice with the same results, so writing over existing entries is accepted.
  ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(TRUE));
  for (const Entry& entry : entries) EXPECT_EQ(DefaultValue(entry.key), entry.value) << entry.key;
  // Every plain start rewrites the entries; doing so again changes nothing.
  ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(TRUE));
  for (const Entry& entry : entries) EXPECT_EQ(DefaultValue(entry.key), entry.value) << entry.key;

  ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(FALSE));
  for (const Entry& entry : entries) EXPECT_EQ(DefaultValue(entry.key), "<missing>") << entry.key;
  // Removal also deletes the ProgID's own key, not just its CLSID subkey.
  EXPECT_EQ(DefaultValue("Software\\Classes\\Test.Application"), "<missing>");
  // Removing what is already gone is not a failure.
  EXPECT_TRUE(COleObjectFactory::UpdateRegistryAll(FALSE));
}

// With writes refused, registration returns FALSE instead of ending the program, and the class key
// is left absent rather than half-written.
TEST_F(Automation, RefusedRegistryWriteIsReportedNotFatal) {
  platform::registry::SetWriteAccessDeniedForTest(true);
  EXPECT_FALSE(COleObjectFactory::UpdateRegistryAll(TRUE));
  platform::registry::SetWriteAccessDeniedForTest(false);
  EXPECT_EQ(DefaultValue(kClassKey), "<missing>");
}

TEST_F(Automation, FactoryRegistersAndRevokes) {
  // A factory is not registered until RegisterAll, and RevokeAll undoes it.
  EXPECT_FALSE(CMainDlgAutoProxy::factory.IsRegistered());
  EXPECT_TRUE(COleObjectFactory::RegisterAll());
  EXPECT_TRUE(CMainDlgAutoProxy::factory.IsRegistered());
  COleObjectFactory::RevokeAll();
  EXPECT_FALSE(CMainDlgAutoProxy::factory.IsRegistered());
}

// A client that creates the object and calls nothing: the application stays locked
// exactly while objects live, and the last release deletes each one.
TEST_F(Automation, ObjectsHoldTheApplicationLockWhileTheyLive) {
  // Counts are compared with this starting value, so locks held by anything else do not matter.
  const LONG before = AfxOleGetLockCount();
  CCmdTarget* first = CMainDlgAutoProxy::factory.CreateObject();
  CCmdTarget* second = CMainDlgAutoProxy::factory.CreateObject();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CMainDlgAutoProxy)));
  EXPECT_EQ(static_cast<CMainDlgAutoProxy*>(first)->m_pDialog, nullptr);  // no main window in this test
  EXPECT_EQ(AfxOleGetLockCount(), before + 2);
  EXPECT_FALSE(AfxOleCanExitApp());

  // An extra reference is added and released, returning the count to 1. The lock drops only when
  // an object's count reaches zero, so two objects give before + 2, then + 1, then before.
  first->ExternalAddRef();
  EXPECT_EQ(first->ExternalRelease(), 1u);
  EXPECT_EQ(AfxOleGetLockCount(), before + 2);
  EXPECT_EQ(first->ExternalRelease(), 0u);
  EXPECT_EQ(AfxOleGetLockCount(), before + 1);
  EXPECT_EQ(second->ExternalRelease(), 0u);
  EXPECT_EQ(AfxOleGetLockCount(), before);
}

}  // namespace
