// Shared by the class-library tests: the headless display, small dialog templates, and
// clean-up of windows and scripts between tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/user/window_system.h"

namespace afx_test {

constexpr WORD kHostTemplate = 500;
constexpr WORD kPageTemplate = 501;
constexpr WORD kModalTemplate = 502;
constexpr int kPlaceholder = 1050;
constexpr int kButton = 1001;
constexpr int kEdit = 1002;
constexpr int kCheck = 1003;

// A host with a hidden group box as placeholder; a child page with a button, an edit
// and a check box; a modal dialog with OK and Cancel.
void RegisterTemplates();

class AfxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace afx_test
