// A statement's own formatter writes what the library's snprintf writes, cut at every room
// a caller may give it, for the conversions it handles and for those it hands on.
#include "common/log/statement_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns the arguments into the va_list that FormatStatement takes.
void Own(char* out, std::size_t size, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatStatement(out, size, fmt, args);
  va_end(args);
}

template <typename... Args>
void ExpectAsLibrary(const char* fmt, Args... args) {
  // Room for 1 must give an empty string, 2 and 5 cut most lines short, and 700 fits every case
  // except %2000d.
  for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{16}, std::size_t{128},
                           std::size_t{700}}) {
    char expected[700];
    char got[700];
    // Filling got with # first makes any byte the formatter leaves unwritten differ from what
    // snprintf wrote.
    std::memset(got, '#', sizeof got);
    std::snprintf(expected, size, fmt, args...);
    Own(got, size, fmt, args...);
    EXPECT_EQ(std::string(got), std::string(expected)) << "format \"" << fmt << "\" into " << size;
  }
}

TEST(StatementFormat, WritesWhatTheLibraryWritesForTheConversionsItHandles) {
  ExpectAsLibrary("Device OK\n");
  ExpectAsLibrary("");
  // Doubled percent signs must come out as single ones, next to a %d.
  ExpectAsLibrary("100%% done, %%%d%%", 7);
  ExpectAsLibrary("Sendcommand %s with to = %i, #%u\n", "TRAYSTAT", 1000, 4294967295u);
  ExpectAsLibrary("%d %d %d %d %i", 0, -1, INT_MIN, INT_MAX, -7);
  ExpectAsLibrary("[%5d][%-5d][%05d][%05u][%3d][%-2d]", -42, -42, -42, 42u, 12345, 123);
  ExpectAsLibrary("%08X %02x %x %X", 0xdeadbeefu, 5u, 0u, 0xabcu);
  ExpectAsLibrary("%lu %ld %llu %lld %lld", ULONG_MAX, LONG_MIN, ULLONG_MAX, LLONG_MIN, 0LL);
  ExpectAsLibrary("%hu %hd %hhu %hhd %hx", 70000, 40000, 300, 200, 0x12345);
  ExpectAsLibrary("%zu %zd %zx", SIZE_MAX, static_cast<std::ptrdiff_t>(-5), std::size_t{255});
  ExpectAsLibrary("%c[%3c][%-3c]", 'A', 'b', 'c');
  ExpectAsLibrary("[%s][%10s][%-10s][%.2s][%.0s][%3.1s]", "abc", "abc", "abc", "abc", "abc", "xyz");
  // A precision of -1 counts as none, and a precision of 0 prints nothing.
  ExpectAsLibrary("Setname %.*s|%.*s|%.*s\n", 2, "abcdef", -1, "abc", 0, "abc");
  ExpectAsLibrary("Receiving %i packets %i %i\n", 3, 1000, 20);
  ExpectAsLibrary("%s", std::string(650, 'x').c_str());
  ExpectAsLibrary("%600d|", 1);
  // A lone % at the end of the format must match snprintf too.
  ExpectAsLibrary("%s%", "trailing percent: ");
}

TEST(StatementFormat, HandsWhatItDoesNotHandleToTheLibrary) {
  // Floating point, flags, precision on integers, * widths, %p, a width beyond the buffer, a null
  // %s and wide characters are all passed on to the library here.
  ExpectAsLibrary("%5.2f %g", 3.14159, 0.5);
  ExpectAsLibrary("%+d % d %#x %#o %o", 5, 5, 255u, 8u, 8u);
  ExpectAsLibrary("%.3d %8.3u", 7, 7u);
  ExpectAsLibrary("%*d|%-*d", 5, 42, 4, 1);
  ExpectAsLibrary("%p", static_cast<void*>(nullptr));
  ExpectAsLibrary("%2000d", 1);
  const char* none = nullptr;
  ExpectAsLibrary("name %s", none);
  ExpectAsLibrary("%lc %ls", L'x', L"wide");
}

TEST(StatementFormat, NoFormatIsEmptyAndNoRoomWritesNothing) {
  char out[8] = "keep";
  Own(out, sizeof out, nullptr);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "keep");
  // With a size of 0, out is left untouched.
  Own(out, 0, "%d", 12);
  EXPECT_STREQ(out, "keep");
}

}  // namespace
