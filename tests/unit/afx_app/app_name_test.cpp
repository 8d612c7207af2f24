// The application's name from the moment the application object exists: the object is a
// global of the program, built before or after the class library's own globals as the
// linker orders them. This file's globals are built before the library's.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/afx/afx_app.h"

namespace {

CWinApp theApp;  // as the program has it: named after the program file until InitInstance

TEST(AppName, IsTheProgramsFileNameFromTheApplicationObjectsConstructionOn) {
  EXPECT_STREQ(AfxGetAppName(), program_invocation_short_name);
  EXPECT_STREQ(theApp.m_pszAppName, program_invocation_short_name);
}

TEST(AppName, FollowsTheApplicationsOwnName) {
  theApp.m_pszAppName = "Tavelon";
  EXPECT_STREQ(AfxGetAppName(), "Tavelon");
  AfxSetAppName(nullptr);
  EXPECT_STREQ(AfxGetAppName(), "");
  theApp.m_pszAppName = program_invocation_short_name;
}

}  // namespace
