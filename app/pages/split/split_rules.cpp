/*
 * Implements the split rules as free functions that keep no state; the caller owns the compiled
 * pattern and the ticks.
 */
#include "app/pages/split/split_rules.h"

#include <string>

BOOL MatchRemovalPrompt(Regexp& pattern, const char* replyText, int* pocket) {
  if (!replyText || !pocket) return FALSE;
  // "Remove 13 cards from 3" becomes "00 Remove 13 cards from 3", which the pattern's leading code
  // can match.
  const std::string whole = std::string("00 ") + replyText;
  if (!pattern.Match(whole.c_str())) return FALSE;
  const char* group = pattern.SubStart(2);
  if (!group || *group < '1' || *group > '4') return FALSE;
  *pocket = *group - '0';
  return TRUE;
}

BOOL IsSplitCommandAccepted(int result, ReplyForm form) {
  if (form == ReplyFormCoded) return result == ReplyDone ? TRUE : FALSE;
  return form == ReplyFormBareStatus ? TRUE : FALSE;
}

BOOL IsStatQueryDue(DWORD now, DWORD nextQuery) {
  // The subtraction is unsigned. With now 1000 and next 1050, ahead is 50 and the query waits.
  // With now 1100, ahead wraps to a huge value, so the query is due.
  const DWORD ahead = nextQuery - now;
  return ahead == 0 || ahead > kStatIntervalMs ? TRUE : FALSE;
}
