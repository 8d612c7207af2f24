// The locale texts read by an edit field that is itself a global object, built before the
// library's own globals (this file's globals are built first).
#include <gtest/gtest.h>

#include "mfcctrls/dtedit/date_locale.h"

namespace {

// What an edit field's constructor does.
const bool g_read_early = (dtedit::ReadDateLocale(), true);

TEST(DateLocale, TextsReadBeforeTheProgramStartsAreKept) {
  ASSERT_TRUE(g_read_early);
  EXPECT_EQ(dtedit::ShortDateFormat(), "MM/dd/yyyy");
  EXPECT_EQ(dtedit::DateSeparator(), "/");
}

}  // namespace
