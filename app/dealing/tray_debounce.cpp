/*
 * Turns tray poll results into start decisions using an empty-poll countdown.
 */
#include "app/dealing/tray_debounce.h"

namespace {

constexpr int kReplyYes = 40;
constexpr int kReplyNo = 41;

}  // namespace

TrayPoll TrayDebounce::OnTrayStat(int result) {
  if (result == kReplyYes) {
    // Read before the reset, so a deck lying in the tray over consecutive polls starts only once.
    const bool counts = m_countdown == 0;
    m_countdown = kEmptyPolls;
    return counts ? TrayPollStart : TrayPollNoStart;
  }
  if (result == kReplyNo) {
    if (m_countdown > 0) --m_countdown;
    return TrayPollNoStart;
  }
  return TrayPollFailed;
}
