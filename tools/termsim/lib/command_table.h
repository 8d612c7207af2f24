// The machine's commands by verb (the command text up to its first blank). Each verb has
// a built-in behaviour; a test may override a verb with its own handler or queue scripted
// replies for it, which are used up first, in order. Further verbs (the firmware update's
// queries and programming commands) are added with Add like the built-in ones.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/termsim/lib/reply.h"

namespace termsim {

// Gets the whole command text.
using CommandHandler = std::function<Reply(const std::string& command)>;

class CommandTable {
 public:
  void Add(const std::string& verb, CommandHandler handler) { m_builtin[verb] = std::move(handler); }
  void Override(const std::string& verb, CommandHandler handler) { m_override[verb] = std::move(handler); }
  void Script(const std::string& verb, std::vector<Reply> replies);
  void ClearOverrides();
  void SetFallback(CommandHandler handler) { m_fallback = std::move(handler); }

  Reply Dispatch(const std::string& command);

  static std::string VerbOf(const std::string& command);
  // The text after the verb and its blank, empty when there is none.
  static std::string ArgumentOf(const std::string& command);

 private:
  std::map<std::string, CommandHandler> m_builtin;
  std::map<std::string, CommandHandler> m_override;
  std::map<std::string, std::deque<Reply>> m_scripts;
  CommandHandler m_fallback;
};

}  // namespace termsim
