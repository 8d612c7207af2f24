/*
 * Checks WinSnprintf, a bounded printf that also accepts Windows conversions such as %I64d, %Iu,
 * %p, %S and %hc. The table tests format every case through Fmt while the case array is
 * initialised, then compare each result with the expected text and name the case on failure.
 * Malformed conversions must print as written and take no argument, and %n must store nothing.
 * Every call must return the full length while leaving the buffer terminated.
 */
#include "platform/kernel/winprintf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

using platform::kernel::WinSnprintf;

// Formats into a 256-byte stack buffer, so expected outputs must stay under 256 characters; the
// returned length is dropped and the text is read up to the terminator.
template <class... Args>
std::string Fmt(const char* format, Args... args) {
  char buf[256];
  WinSnprintf(buf, sizeof buf, format, args...);
  return buf;
}

TEST(WinPrintfTest, WindowsOnlyConversions) {
  // got is filled when the array is initialised, so all formatting runs before the loop; name only
  // labels a failing case.
  struct Case {
    const char* name;
    std::string got;
    const char* want;
  } cases[] = {
      {"%I64d min", Fmt("%I64d", INT64_MIN), "-9223372036854775808"},
      {"%I64u max", Fmt("%I64u", UINT64_MAX), "18446744073709551615"},
      {"%I64X", Fmt("0x%I64X", std::uint64_t{0xABCDEF0123456789}), "0xABCDEF0123456789"},
      {"%08I64x", Fmt("%08I64x", std::uint64_t{0x1f}), "0000001f"},
      {"%I64d then int", Fmt("%I64d %d", std::int64_t{1} << 40, 7), "1099511627776 7"},
      {"%I32u", Fmt("%I32u", 4000000000u), "4000000000"},
      {"%Iu", Fmt("%Iu", std::size_t{1} << 33), "8589934592"},
      {"%p", Fmt("%p", reinterpret_cast<void*>(0x1234)), "0000000000001234"},
      {"0x%p null", Fmt("0x%p", static_cast<void*>(nullptr)), "0x0000000000000000"},
      {"%20p", Fmt("[%20p]", reinterpret_cast<void*>(0xab)), "[    00000000000000AB]"},
      {"%-18p", Fmt("[%-18p]", reinterpret_cast<void*>(0xab)), "[00000000000000AB  ]"},
      {"%hc", Fmt("%hc", 'z'), "z"},
      {"%hs", Fmt("%hs", "narrow"), "narrow"},
      {"%S", Fmt("%S", L"ab\u00e9\u4e2d"), "ab\xe9?"},
      {"%ls precision", Fmt("%.2ls", L"wide"), "wi"},
      {"%C", Fmt("%C", static_cast<wint_t>(L'\u00fc')), "\xfc"},
      {"%lc beyond Latin-1", Fmt("%lc", static_cast<wint_t>(0x263A)), "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(WinPrintfTest, StandardConversionsPassThrough) {
  struct Case {
    const char* name;
    std::string got;
    const char* want;
  } cases[] = {
      {"flags and width", Fmt("[%-4d|%+d|%05d]", 7, 7, -7), "[7   |+7|-0007]"},
      {"star width", Fmt("[%*d]", 5, 42), "[   42]"},
      {"negative star width", Fmt("[%*d]", -5, 42), "[42   ]"},
      {"star precision", Fmt("[%.*s]", 2, "abc"), "[ab]"},
      {"negative star precision", Fmt("[%.*s]", -1, "abc"), "[abc]"},
      {"hh and h truncate", Fmt("%hhu %hd", 257, 65537), "1 1"},
      {"long", Fmt("%lu %ld", ULONG_MAX, LONG_MIN), "18446744073709551615 -9223372036854775808"},
      {"size and ptrdiff", Fmt("%zu %td", std::size_t{9}, std::ptrdiff_t{-9}), "9 -9"},
      {"floating", Fmt("%.2f %e %Lg", 3.14159, 1e10, 2.5L), "3.14 1.000000e+10 2.5"},
      {"hex and octal", Fmt("%x %X %o %#x", 255u, 255u, 8u, 255u), "ff FF 10 0xff"},
      {"char and percent", Fmt("%c%%%c", 'a', 'b'), "a%b"},
      {"null string", Fmt("%s", static_cast<const char*>(nullptr)), "(null)"},
      {"precision on string", Fmt("%.3s", "abcdef"), "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// The unknown %k is echoed and consumes nothing, so the 5 reaches the %d after it.
TEST(WinPrintfTest, MalformedConversionsShowAsWrittenAndTakeNoArgument) {
  struct Case {
    const char* name;
    std::string got;
    const char* want;
  } cases[] = {
      {"percent at end", Fmt("100%"), "100%"},
      {"unknown type", Fmt("%k %d", 5), "%k 5"},
      {"positional", Fmt("%1$d %d", 7), "%1$d 7"},
      {"percent inside", Fmt("%5%d", 3), "%5%d"},
      {"unknown after I64", Fmt("%I64Q %d", 1), "%I64Q 1"},
      {"huge width", Fmt("%99999999d %d", 4), "%99999999d 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(WinPrintfTest, CountConversionWritesNothing) {
  int written = -1;
  // %n consumes the pointer argument without writing through it, so %d still receives 5 and
  // written keeps -1.
  EXPECT_EQ(Fmt("ab%ncd%d", &written, 5), "abcd5");
  EXPECT_EQ(written, -1);
}

TEST(WinPrintfTest, OutputIsBoundedAndAlwaysTerminated) {
  char buf[5] = {'x', 'x', 'x', 'x', 'x'};
  // hello|12 needs 8 characters; 5 bytes hold only 4 of them plus the terminator, yet 8 is
  // returned.
  EXPECT_EQ(WinSnprintf(buf, sizeof buf, "%s|%I64d", "hello", std::int64_t{12}), 8);
  EXPECT_STREQ(buf, "hell");
  // With no buffer only the length is computed: 4 for 123- plus 16 hex digits for the null pointer
  // gives 20.
  EXPECT_EQ(WinSnprintf(nullptr, 0, "%d-%p", 123, static_cast<void*>(nullptr)), 20);
  buf[0] = 'x';
  // Size 1 leaves room only for the terminator, so buf becomes empty while 3 is still returned.
  EXPECT_EQ(WinSnprintf(buf, 1, "abc"), 3);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(WinSnprintf(buf, sizeof buf, nullptr), 0);
  EXPECT_STREQ(buf, "");
}

}  // namespace
