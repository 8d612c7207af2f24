// Compiles an arbitrary pattern and runs it against an arbitrary subject: Match, the
// NextMatch loop, and Substitute into a small buffer and over the subject itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/log/log.h"
#include "common/regexp/regexp.h"

namespace {

// Backtracking takes exponential time by design: in the subject's length for repeats of
// overlapping alternatives, in the pattern for groups of empty alternatives in a row.
// Both are kept small enough for every run to stay quick, so that slow inputs are not
// reported as hangs: patterns with many operators are only compiled, and the subject is
// cut to about (operators + 1) ^ length <= 65536.
constexpr int kMaxOperators = 10;

int CountOperators(const char* pattern) {
  int operators = 0;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p == '*' || *p == '+' || *p == '?' || *p == '|' || *p == '\n') ++operators;
  }
  return operators;
}

size_t SubjectLimit(int operators) {
  if (operators == 0) return 256;
  return static_cast<size_t>(16.0 / std::log2(operators + 1.0));
}

void Exercise(Regexp& re, std::string& subject, int maxLength) {
  if (!re.Match(subject.c_str())) return;
  char small[8];
  re.Substitute("&\\1<\\2>\\9\\\\\\&\\x", small, maxLength);
  for (int i = 0; i < 64 && re.NextMatch(); ++i) {
  }
  if (!re.Match(subject.c_str())) return;
  re.Substitute("\\2\\1&", subject.data(), maxLength, subject.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogSetFlags(0x20, 0x20);  // no console output for the pattern errors
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int max_length = input.ConsumeIntegralInRange<int>(-2, 12);
  std::string subject = input.ConsumeRandomLengthString(256);
  const std::string pattern = input.ConsumeRemainingBytesAsString();
  Regexp re(pattern.c_str());
  const int operators = CountOperators(pattern.c_str());
  if (operators > kMaxOperators) return 0;
  if (subject.size() > SubjectLimit(operators)) subject.resize(SubjectLimit(operators));
  Exercise(re, subject, max_length);
  return 0;
}
