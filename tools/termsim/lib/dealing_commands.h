// The dealing machine's working parts behind its default replies: the tray and start
// button, sorting, splitting, the counters, the firmware text, and the service commands
// of the link. Every reply can still be overridden per test through the command table.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tools/termsim/lib/command_table.h"
#include "tools/termsim/lib/file_store.h"

namespace termsim {

struct DealerState {
  // The surroundings a test scripts.
  bool deck_in_tray = false;    // TRAYSTAT: "40 YES" while set
  bool button_pressed = false;  // BUTSTAT: "40 YES" once, then cleared
  int sort_busy_polls = 2;      // "01 busy" answers to STAT before a sort's result
  std::string next_sort_error;  // when set, the next sort ends with this reply instead of "00 done"
  enum class SplitReplies { Coded, BareStatus };
  SplitReplies split_replies = SplitReplies::Coded;  // "00 OK", or a status packet alone
  std::vector<int> split_pockets{2};  // one removal prompt per entry, then "00 Done"
  int split_busy_polls = 1;
  unsigned machine_number = 12345;
  unsigned life_deals = 1200;
  unsigned service_deals = 87;
  std::string firmware = "1.30 08.09.01.10:00.00";

  // What the PC has set: the last argument by verb (BUTTONSTART, STOPCARD, BARCODE,
  // EXERCISE, SETTIME, SETACTIVE, ATTENTION ...).
  std::map<std::string, std::string> settings;
  // The machine's own log; SWAPLOG moves it into the file "log.tmp".
  std::vector<std::string> log_lines;

  enum class Activity { Idle, Sorting, Splitting, AwaitingRemoval };
  Activity activity = Activity::Idle;
  int busy_left = 0;
  std::string pockets;  // the last pocket string accepted by SORT
  std::size_t split_prompt = 0;
  int split_size = 13;
};

void AddDealingCommands(CommandTable& table, DealerState& state, FileStore& files);

// True for "SORT"'s 52 pocket digits: each of 1 to 4 exactly 13 times.
bool ValidPocketString(const std::string& pockets);
// True for "%04u %02u %02u %02u %02u %02u %04u" with a real date and time of day.
bool ValidSetTime(const std::string& argument);

}  // namespace termsim
