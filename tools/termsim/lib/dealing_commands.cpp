/*
 * Builds the dealing machine's default command handlers over one DealerState and FileStore. The
 * lambdas capture both by reference, so they must outlive the table. Choice, Plain and Checked
 * wrap the argument checks that many verbs share. SORT and SPLIT start an activity with a number
 * of busy polls. STAT then moves that activity on one poll at a time. A sort ends with "00 done"
 * or a scripted error. A split gives one removal prompt per pocket entry, then "00 Done".
 */
#include "tools/termsim/lib/dealing_commands.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace termsim {
namespace {

using Activity = DealerState::Activity;

Reply Ok() { return Reply::Coded("00 OK"); }

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Accepts an optional leading minus and 1 to 10 digits. "-" alone fails, as does "12345678901".
// The value is not checked against any integer range.
bool ValidInteger(const std::string& text) {
  std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  return AllDigits(digits) && digits.size() <= 10;
}

// A command that takes one of the given words and remembers it.
CommandHandler Choice(DealerState& state, std::vector<std::string> words) {
  // The verb is the settings key. An argument not in the list, including an empty one, gets
  // IllegalCommand and leaves settings unchanged.
  return [&state, words = std::move(words)](const std::string& command) {
    std::string arg = CommandTable::ArgumentOf(command);
    for (const auto& w : words) {
      if (arg != w) continue;
      state.settings[CommandTable::VerbOf(command)] = arg;
      return Ok();
    }
    return IllegalCommand();
  };
}

// A command without an argument.
CommandHandler Plain(std::function<Reply()> reply) {
  return [reply = std::move(reply)](const std::string& command) {
    // A command equals its verb only when nothing follows it. "TRAYSTAT " with a trailing blank is
    // refused.
    return command == CommandTable::VerbOf(command) ? reply() : IllegalCommand();
  };
}

Reply SplitAccepted(const DealerState& state) {
  return state.split_replies == DealerState::SplitReplies::Coded ? Ok() : Reply::Bare(0);
}

std::string RemovalPrompt(const DealerState& state) {
  char text[48];
  // With split_size 13 and pocket 2 this gives "00 Remove 13 cards from 2". It is reached only
  // while split_prompt indexes split_pockets, which SplitStat checks before entering
  // AwaitingRemoval.
  std::snprintf(text, sizeof text, "00 Remove %02d cards from %d", state.split_size, state.split_pockets[state.split_prompt]);
  return text;
}

// With sort_busy_polls 2, the first two STATs answer "01 busy" and the third ends the sort. A
// scripted error is used once and does not raise the deal counters.
Reply SortStat(DealerState& state) {
  if (state.busy_left > 0) {
    --state.busy_left;
    return Reply::Coded("01 busy");
  }
  state.activity = Activity::Idle;
  if (!state.next_sort_error.empty()) {
    Reply r = Reply::Coded(state.next_sort_error);
    state.next_sort_error.clear();
    return r;
  }
  ++state.life_deals;
  ++state.service_deals;
  return Reply::Coded("00 done");
}

Reply SplitStat(DealerState& state) {
  if (state.busy_left > 0) {
    --state.busy_left;
    return Reply::Coded("01 busy");
  }
  // With split_pockets {2, 4}, STAT prompts for pocket 2. SPLIT CONTINUE moves to index 1 and
  // restarts the busy polls, and STAT then prompts for 4. After a second CONTINUE, index 2 is past
  // the end and STAT answers "00 Done".
  if (state.split_prompt < state.split_pockets.size()) {
    state.activity = Activity::AwaitingRemoval;
    return Reply::Coded(RemovalPrompt(state));
  }
  state.activity = Activity::Idle;
  return Reply::Coded("00 Done");
}

Reply Stat(DealerState& state) {
  switch (state.activity) {
    case Activity::Sorting: return SortStat(state);
    case Activity::Splitting: return SplitStat(state);
    // Asking again while cards wait for removal repeats the same prompt and changes nothing.
    case Activity::AwaitingRemoval: return Reply::Coded(RemovalPrompt(state));
    case Activity::Idle: break;
  }
  return Reply::Coded("00 Ready");
}

// "13" or "26" restarts at the first prompt from any activity. CONTINUE is accepted only while a
// removal is awaited.
Reply Split(DealerState& state, const std::string& arg) {
  if (arg == "13" || arg == "26") {
    state.split_size = arg == "13" ? 13 : 26;
    state.split_prompt = 0;
  } else if (arg == "CONTINUE" && state.activity == Activity::AwaitingRemoval) {
    ++state.split_prompt;
  } else {
    return IllegalCommand();
  }
  state.activity = Activity::Splitting;
  state.busy_left = state.split_busy_polls;
  return SplitAccepted(state);
}

// An invalid pocket string leaves the previous pockets and activity untouched.
Reply Sort(DealerState& state, const std::string& pockets) {
  if (!ValidPocketString(pockets)) return IllegalCommand();
  state.pockets = pockets;
  state.activity = Activity::Sorting;
  state.busy_left = state.sort_busy_polls;
  return Ok();
}

// Overwrites "log.tmp" with one line per log entry, or "no entries" when the log is empty, then
// empties the log.
Reply SwapLog(DealerState& state, FileStore& files) {
  std::string content;
  for (const auto& line : state.log_lines) content += line + "\n";
  if (content.empty()) content = "no entries\n";
  std::uint32_t now = TerminalTimeNow();
  files.Put("log.tmp", {content, now, now});
  state.log_lines.clear();
  return Reply::Bare(0);
}

Reply ServiceInfo(const DealerState& state) {
  char text[96];
  std::snprintf(text, sizeof text, "00 %u,%u,%u,0,0,0", state.machine_number, state.life_deals, state.service_deals);
  return Reply::Coded(text);
}

// A command answered by a status packet alone: 0 when its argument passes the check.
CommandHandler Checked(DealerState& state, bool (*valid)(const std::string&), const char* refusal) {
  // A failed check answers status 20 with the refusal text and keeps the old setting.
  return [&state, valid, refusal](const std::string& command) {
    std::string arg = CommandTable::ArgumentOf(command);
    if (!valid(arg)) return Reply::Bare(20, refusal);
    state.settings[CommandTable::VerbOf(command)] = arg;
    return Reply::Bare(0);
  };
}

}  // namespace

// Besides the length, each digit must occur exactly 13 times. Fifty-two '1's fail on the counts.
bool ValidPocketString(const std::string& pockets) {
  if (pockets.size() != 52) return false;
  std::array<int, 4> count{};
  for (char c : pockets) {
    if (c < '1' || c > '4') return false;
    ++count[static_cast<std::size_t>(c - '1')];
  }
  return count == std::array<int, 4>{13, 13, 13, 13};
}

// Expects seven fixed-width digit fields separated by single blanks. Years start at 1980. The last
// field is four digits, but its value may be at most 999.
bool ValidSetTime(const std::string& argument) {
  static constexpr std::array<std::size_t, 7> kWidths{4, 2, 2, 2, 2, 2, 4};
  std::array<int, 7> v{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kWidths.size(); ++i) {
    // Before every field but the first, the next character must be a blank.
    if (i > 0 && (at >= argument.size() || argument[at++] != ' ')) return false;
    std::string field = argument.substr(at, kWidths[i]);
    if (field.size() != kWidths[i] || !AllDigits(field)) return false;
    v[i] = std::stoi(field);
    at += kWidths[i];
  }
  // Any text after the last field fails.
  if (at != argument.size()) return false;
  auto [year, month, day, hour, minute, second, ms] = v;
  static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1980 || month < 1 || month > 12 || day < 1) return false;
  // kDays allows 29 days for February, so February 29 is checked separately against the leap rule.
  // A year is leap when divisible by 4 but not 100, or by 400.
  if (day > kDays[static_cast<std::size_t>(month - 1)] || (month == 2 && day == 29 && !leap)) return false;
  return hour <= 23 && minute <= 59 && second <= 59 && ms <= 999;
}

// Every verb is registered with Add as a built-in. Each handler keeps references to state and
// files.
void AddDealingCommands(CommandTable& table, DealerState& state, FileStore& files) {
  table.Add("BUTTONSTART", Choice(state, {"ON", "OFF"}));
  table.Add("TRAYSTART", Choice(state, {"ON", "OFF"}));
  table.Add("STOPCARD", Choice(state, {"ON", "OFF"}));
  table.Add("BARCODE", Choice(state, {"5BAR", "7BAR"}));
  table.Add("EXERCISE", Choice(state, {"ON", "OFF"}));
  table.Add("TRAYSTAT", Plain([&state] { return Reply::Coded(state.deck_in_tray ? "40 YES" : "41 NO"); }));
  table.Add("BUTSTAT", Plain([&state] {
              bool pressed = state.button_pressed;
              state.button_pressed = false;
              return Reply::Coded(pressed ? "40 YES" : "41 NO");
            }));
  table.Add("SORT", [&state](const std::string& c) { return Sort(state, CommandTable::ArgumentOf(c)); });
  table.Add("STAT", Plain([&state] { return Stat(state); }));
  table.Add("SPLIT", [&state](const std::string& c) { return Split(state, CommandTable::ArgumentOf(c)); });
  table.Add("SERVICEINFO", Plain([&state] { return ServiceInfo(state); }));
  table.Add("FEEDFEEDER", Plain([] { return Ok(); }));
  table.Add("FIRMWARE", Plain([&state] { return Reply::Coded("00 " + state.firmware); }));
  // Answers status 0 when the file was erased, otherwise status 2 with "no such file".
  table.Add("ERASE", [&files](const std::string& c) {
    return files.Erase(CommandTable::ArgumentOf(c)) ? Reply::Bare(0) : Reply::Bare(2, "no such file");
  });
  table.Add("SWAPLOG", Plain([&state, &files] { return SwapLog(state, files); }));
  table.Add("SETTIME", Checked(state, ValidSetTime, "bad time"));
  table.Add("SETACTIVE", Checked(state, ValidInteger, "bad value"));
  table.Add("ATTENTION", Checked(state, ValidInteger, "bad value"));
}

}  // namespace termsim
