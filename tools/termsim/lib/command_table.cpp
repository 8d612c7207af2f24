/*
 * Answers a command by its verb, the text before the first blank, in a fixed order. Queued
 * scripted replies for the verb come first, one used up per call, then an override handler, then a
 * built-in one, then the fallback or IllegalCommand.
 */
#include "tools/termsim/lib/command_table.h"

namespace termsim {

void CommandTable::Script(const std::string& verb, std::vector<Reply> replies) {
  // operator[] creates the queue when needed; new replies go behind any still waiting.
  auto& queue = m_scripts[verb];
  for (auto& r : replies) queue.push_back(std::move(r));
}

// Only scripts and overrides are dropped; built-in handlers and the fallback stay.
void CommandTable::ClearOverrides() {
  m_override.clear();
  m_scripts.clear();
}

Reply CommandTable::Dispatch(const std::string& command) {
  std::string verb = VerbOf(command);
  if (auto it = m_scripts.find(verb); it != m_scripts.end() && !it->second.empty()) {
    Reply r = std::move(it->second.front());
    it->second.pop_front();
    return r;
  }
  if (auto it = m_override.find(verb); it != m_override.end()) return it->second(command);
  if (auto it = m_builtin.find(verb); it != m_builtin.end()) return it->second(command);
  return m_fallback ? m_fallback(command) : IllegalCommand();
}

// "DEAL 5" gives "DEAL"; with no blank the whole command is the verb.
std::string CommandTable::VerbOf(const std::string& command) { return command.substr(0, command.find(' ')); }

std::string CommandTable::ArgumentOf(const std::string& command) {
  auto blank = command.find(' ');
  // "DEAL 5" gives "5"; with no blank the argument is empty.
  return blank == std::string::npos ? std::string() : command.substr(blank + 1);
}

}  // namespace termsim
