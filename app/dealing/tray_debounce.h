// The tray start of the dealing and split pages: a deck placed in the machine's tray starts
// (or continues) only after the tray was reported empty on at least five polls since a
// deck was last seen, also after program start, so that a deck left in the tray, or the
// deck just put back, does not start the next job. Each page keeps one for the life of the
// process; showing a page does not reset it.
#pragma once

// What one "TRAYSTAT" result means to the page.
enum TrayPoll {
  TrayPollFailed,   // neither 40 nor 41: the page logs it and ends the tick
  TrayPollNoStart,  // no deck, or a deck that does not count yet
  TrayPollStart,    // a deck that counts: raise the start (or continue) request
};

class TrayDebounce {
 public:
  static constexpr int kEmptyPolls = 5;

  // Feeds one result of "TRAYSTAT". 40 (a deck lies in the tray) starts when the countdown
  // is 0 and sets the countdown to 5 in every case; 41 (empty) counts it down by 1 unless it
  // is 0; any other result leaves it alone.
  TrayPoll OnTrayStat(int result);
  int GetCountdown() const { return m_countdown; }

 private:
  int m_countdown = kEmptyPolls;
};
