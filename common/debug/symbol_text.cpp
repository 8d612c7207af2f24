// Text helpers of the frame formatter: template argument lists, indirections, replacements.
#include "common/debug/assertion.h"
#include "debug/dbg_util.h"

namespace __dbg_util {

// pos must sit on '<'. On return it is at the matching '>', and start and end are offsets from
// base: "f<a<b>>x" with base 0 and pos 1 gives start 1 and pos = end = 6. Unbalanced input reports
// an assertion and ends at the string's end.
bool CDbgUtil::MatchTemplateArgs(const std::string& s, std::size_t base, std::size_t& pos, std::size_t& start,
                                 std::size_t& end) {
  if (pos >= s.size() || s[pos] != '<') {
    start = end = 0;
    return false;
  }
  start = pos - base;
  int nesting = 1;
  while (nesting > 0) {
    pos = s.find_first_of("<>", pos + 1);
    if (pos == std::string::npos) break;  // unbalanced: the search ends with the name
    nesting += s[pos] == '<' ? 1 : -1;
  }
  if (pos == std::string::npos) {
    ReportAssertion("nNesting == 0 && strSymName[dwCurPos] == '>'", __FILE__, __LINE__);
    pos = s.size();
  }
  end = pos - base;
  return true;
}

// Counts every '&' and '*' from the given position on, and reference tells whether the first one
// was '&'. "char*&" gives 2 and false.
int CDbgUtil::CountIndirections(const std::string& type, std::size_t from, bool& reference) {
  int count = 0;
  reference = false;
  for (std::size_t i = from; i < type.size(); ++i) {
    if (type[i] != '&' && type[i] != '*') continue;
    if (count == 0) reference = type[i] == '&';
    ++count;
  }
  return count;
}

void CDbgUtil::ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  // The search resumes after the inserted text, so replacing "aa" with "a" turns "aaaa" into "aa".
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace __dbg_util
