// One stack frame as text: the function's undecorated name, its argument types and values
// read from the frame, and the offset of the program counter into the function.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "common/debug/assertion.h"
#include "common/debug/dbg_state.h"
#include "common/debug/hex_text.h"
#include "platform/clock/clock.h"
#include "platform/debug/imagehlp.h"
#include "platform/debug/process_info.h"

namespace __dbg_util {
namespace {

constexpr std::size_t npos = std::string::npos;
// kUndecorateNameOnly serves the name-only form in FormatSymbol; kUndecorateFull gives the text
// that Prepare parses for qualifiers, convention and argument list.
constexpr DWORD kUndecorateNameOnly = 0x1000;
constexpr DWORD kUndecorateFull = 0x450C;
// Raw words shown when a frame has no symbol, or when a name without a parameter list does not
// begin with '_'.
constexpr DWORD kNoSymbolRawWords = 5;

enum class CallingConvention { kNone, kThiscall, kStdcall, kCdecl, kFastcall };

// Undecorates under a priority boost, once more after yielding when it fails.
bool Undecorate(const std::string& decorated, DWORD flags, std::string& out) {
  // The boost is scoped to the whole function, so it covers the retry too; Sleep(0) gives up the
  // rest of the time slice before the second try.
  CThreadPriorityBoost boost(THREAD_PRIORITY_TIME_CRITICAL);
  if (Symbols().Undecorate(decorated, flags, out)) return true;
  Sleep(0);
  return Symbols().Undecorate(decorated, flags, out);
}

bool RemovePrefix(std::string& s, const char* prefix) {
  std::size_t length = std::strlen(prefix);
  if (s.compare(0, length, prefix) != 0) return false;
  s.erase(0, length);
  return true;
}

// Reduces the template argument list that opens at position open to "<>".
void EmptyTemplateList(std::string& s, std::size_t open) {
  std::size_t pos = open, start = 0, end = 0;
  if (!CDbgUtil::MatchTemplateArgs(s, 0, pos, start, end)) return;
  // start and end are the '<' and its matching '>', which the erase keeps: "f<int,char>(" becomes
  // "f<>("; an unmatched list leaves s unchanged.
  s.erase(start + 1, end - start - 1);
}

struct NameParts {
  bool member = false;
  CallingConvention convention = CallingConvention::kNone;
  int register_arguments = 0;
};

NameParts StripQualifiers(std::string& name) {
  NameParts parts;
  // A ": " is taken for an access specifier, as the asserts require it to lie ahead of the '(' and
  // to be one; "virtual " may follow it.
  std::size_t colon = name.find(": ");
  if (colon != npos) {
    DBG_ASSERT(colon < name.find('('), "dwPrevPos < dwCurPos");
    parts.member = RemovePrefix(name, "public: ") || RemovePrefix(name, "protected: ") || RemovePrefix(name, "private: ");
    DBG_ASSERT(parts.member, "bMemberFn");
    RemovePrefix(name, "virtual ");
  }
  static const std::pair<const char*, CallingConvention> kConventions[] = {
      {"__thiscall ", CallingConvention::kThiscall},
      {"__stdcall ", CallingConvention::kStdcall},
      {"__cdecl ", CallingConvention::kCdecl},
      {"__fastcall ", CallingConvention::kFastcall},
  };
  // Only a convention keyword at the very start of what is left is recognised, and only the first
  // that matches.
  for (const auto& [text, convention] : kConventions) {
    if (!RemovePrefix(name, text)) continue;
    parts.convention = convention;
    break;
  }
  bool pushes_this = parts.convention == CallingConvention::kStdcall || parts.convention == CallingConvention::kCdecl;
  // For stdcall and cdecl members an explicit "this*," becomes argument 0: "C::f(int)" turns into
  // "C::f(this*,int)"; thiscall and fastcall members get no such entry.
  if (parts.member && pushes_this) name.insert(name.find('(') + 1, "this*,");
  if (parts.convention == CallingConvention::kFastcall) parts.register_arguments = parts.member ? 1 : 2;
  return parts;
}

void ApplyTypeSpelling(std::string& name) {
  // Applied in order, so spaces before '&' and '*' go first: "unsigned long *" becomes "unsigned
  // long*" and then "DWORD*".
  static const std::pair<const char*, const char*> kChain[] = {
      {" &", "&"},     {" *", "*"},  {"class ", ""}, {"struct ", ""}, {"std::", ""}, {"unsigned char", "BYTE"},
      {"unsigned short", "WORD"}, {"unsigned long", "DWORD"}, {"unsigned __int64", "DWORD64"},
  };
  for (const auto& [from, to] : kChain) CDbgUtil::ReplaceAll(name, from, to);
}

bool IsVoidType(const std::string& type) {
  std::size_t first = type.find_first_not_of(' ');
  std::size_t last = type.find_last_not_of(' ');
  // Only a type that is exactly "void" after trimming spaces counts: "void*" and an all-space type
  // do not.
  return first != npos && type.compare(first, last - first + 1, "void") == 0;
}

struct FrameAt {
  std::uintptr_t pc;
  std::uintptr_t frame;
};

// Rebuilds the argument list of name with each argument's value.
std::string RebuildArguments(const std::string& name, DWORD flags, int register_arguments, std::uintptr_t& arg_ptr,
                             FrameAt at) {
  std::size_t open = name.find('(');
  std::string out = name.substr(0, open + 1);
  // p is the start of the current argument; each pass ends it at the next ',' or ')' outside
  // template brackets.
  std::size_t p = open + 1;
  bool lost_track = false;
  for (int index = 0;; ++index) {
    std::size_t q = name.find_first_of("<,)", p);
    if (q == npos) break;
    std::size_t tmpl_start = 0, tmpl_end = 0;
    if (name[q] == '<') {
      std::size_t pos = q;
      // MatchTemplateArgs moves pos past the list, so commas inside "<...>" do not split the
      // argument; tmpl_start and tmpl_end count from base p, as type.erase below uses them.
      CDbgUtil::MatchTemplateArgs(name, p, pos, tmpl_start, tmpl_end);
      q = name.find_first_of(",)", pos);
      if (q == npos) {
        ReportAssertion("dwCurPos != NPOS", __FILE__, __LINE__);
        break;
      }
    } else if (name[q] == ')' && name.find("...", p) != npos) {
      break;
    }
    std::string type = name.substr(p, q - p);
    std::string value;
    // An argument declared void (a member's "(this*,void)") has no value.
    if ((flags & TraceFnArgs) && !IsVoidType(type)) {
      std::optional<ArgumentPlace> place = Symbols().ArgumentLocation(at.pc, at.frame, index);
      if (place) {
        lost_track = false;  // each argument is placed by itself
        // A known place moves arg_ptr there; otherwise arg_ptr stays where the previous steps left
        // it.
        if (place->known) arg_ptr = place->address;
      }
      if (lost_track || --register_arguments >= 0 || (place && !place->known)) value = "=??";
      else value = "=" + CDbgUtil::FormatArgValue(type, flags, arg_ptr, tmpl_start, tmpl_end, lost_track);
    }
    if ((flags & TraceFnNoTemplateArgs) && tmpl_end != 0 && tmpl_end < type.size())
      type.erase(tmpl_start + 1, tmpl_end - tmpl_start - 1);
    // Each argument is written back with its delimiter, ',' or ')', so the list keeps its shape.
    out += type + value + name[q];
    p = q + 1;
  }
  return out + name.substr(p);
}

// A function's name made ready for its argument list (steps that depend only on the name
// and the template flag), kept per name: a program walks the same functions again and again.
struct PreparedName {
  std::string name;
  bool has_list = false;
  bool rebuild = false;  // the argument list is rebuilt with values
  int register_arguments = 0;
};

PreparedName Prepare(const std::string& decorated, DWORD flags) {
  PreparedName prepared;
  Undecorate(decorated, kUndecorateFull, prepared.name);
  std::string& name = prepared.name;
  prepared.has_list = name.find('(') != npos;
  if (!prepared.has_list) return prepared;
  NameParts parts = StripQualifiers(name);
  std::size_t open = name.find('(');
  std::size_t angle = name.find('<');
  // Free function templates are common here, so a template list does not call for a member.
  if ((flags & TraceFnNoTemplateArgs) && angle != npos && angle < open) EmptyTemplateList(name, angle);
  ApplyTypeSpelling(name);
  // "(void)" and "()" have nothing to fill; a stdcall or cdecl member's "(void)" has already
  // become "(this*,void)" and so is rebuilt.
  prepared.rebuild = name.find("(void)") == npos && name.find("()") == npos;
  prepared.register_arguments = parts.register_arguments;
  return prepared;
}

class PreparedNames {
 public:
  static constexpr std::size_t kBound = 4096;
  PreparedName Get(const std::string& decorated, DWORD flags) {
    // Prepare reads only TraceFnNoTemplateArgs from flags, so that bit alone is part of the key.
    std::string key = ((flags & TraceFnNoTemplateArgs) ? "T" : "F") + decorated;
    {
      // If the lock is busy the lookup is skipped and the name prepared anew.
      std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
      if (hold) {
        auto found = m_names.find(key);
        if (found != m_names.end()) return found->second;
      }
    }
    PreparedName prepared = Prepare(decorated, flags);
    // A crash report must not wait for a stopped thread that holds the lock.
    std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
    if (hold) {
      // At the bound the whole map is cleared, not one entry, so it never holds more than kBound
      // names.
      if (m_names.size() >= kBound) m_names.clear();
      m_names.emplace(std::move(key), prepared);
    }
    return prepared;
  }
 private:
  std::mutex m_lock;
  std::unordered_map<std::string, PreparedName> m_names;
};

PreparedNames& ThePreparedNames() {
  static PreparedNames* names = new PreparedNames;  // outlives static destructors that still trace
  return *names;
}

std::string FullForm(const SymbolInfo& symbol, DWORD flags, std::uintptr_t& arg_ptr, FrameAt at) {
  // Replaced symbol sources (fixtures) may give other names for the same decoration.
  PreparedName prepared = g_dbg.symbols ? Prepare(symbol.name, flags) : ThePreparedNames().Get(symbol.name, flags);
  std::string name = std::move(prepared.name);
  if (!prepared.has_list) {
    // A name without a parameter list: raw words for what the decoration tells, or five.
    unsigned bytes = 0;
    std::size_t at_sign = name.find('@');
    if (!name.empty() && name[0] == '_') {
      if (at_sign != npos && std::sscanf(name.c_str() + at_sign + 1, "%u", &bytes) == 1)
        name += CDbgUtil::FormatRawArgs(arg_ptr, bytes / 4, "(", ")");
    } else {
      name += CDbgUtil::FormatRawArgs(arg_ptr, kNoSymbolRawWords, "(", ")");
    }
  } else if (prepared.rebuild) {
    name = RebuildArguments(name, flags, prepared.register_arguments, arg_ptr, at);
  }
  if (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The offset of pc into the function: for pc 0x1010 in a function at 0x1000, " + 16 bytes", or " +
// 0x10 bytes" with TraceFnHexDisplacement.
std::string Displacement(std::uintptr_t pc, const SymbolInfo& symbol, const std::string& out, DWORD flags) {
  auto text = [flags](std::uintptr_t offset) {
    char buffer[48];
    if (flags & TraceFnHexDisplacement) std::snprintf(buffer, sizeof buffer, " + 0x%lX bytes", static_cast<unsigned long>(offset));
    else std::snprintf(buffer, sizeof buffer, " + %ld bytes", static_cast<long>(offset));
    return std::string(buffer);
  };
  if (pc >= symbol.address) return text(pc - symbol.address);
  // A pc below the symbol's address: the function is looked up again by "module!name", from the
  // text before '(', and that address used; any failure gives no displacement.
  std::string module;
  std::size_t open = out.find('(');
  if (!Symbols().ModuleName(pc, module) || module.empty() || open == npos || open == 0) return "";
  SymbolInfo named;
  if (!Symbols().SymbolFromName(module + "!" + out.substr(0, open), named) || pc < named.address) return "";
  return text(pc - named.address);
}

}  // namespace

bool CDbgUtil::FormatSymbol(std::uintptr_t pc, std::uintptr_t frame, DWORD dwInfoFlags, std::string& out) {
  DBG_ASSERT(dwInfoFlags & (TraceFnName | TraceFnArgTypes | TraceFnArgs),
             "dwInfoFlags & (TraceFnName | TraceFnArgTypes | TraceFnArgs)");
  SymbolSource& symbols = Symbols();
  // Read before the symbol lookup: the live source reloads the frame's arguments here, and arg_ptr
  // is where raw words are read from.
  std::uintptr_t arg_ptr = symbols.FirstArgumentAddress(pc, frame);
  SymbolInfo symbol;
  bool found = symbols.SymbolFromAddress(pc, symbol) && !symbol.name.empty();
  if (!found) {
    // No symbol: the pc in hex, with raw words when values are asked for; out is still filled
    // though false is returned.
    out = HexWord(pc) + ((dwInfoFlags & TraceFnArgs) ? FormatRawArgs(arg_ptr, kNoSymbolRawWords, "(", ",...)") : "()");
    return false;
  }
  if (dwInfoFlags & TraceFnDecorated) {
    out = symbol.name;
  } else if (!(dwInfoFlags & (TraceFnArgTypes | TraceFnArgs))) {
    std::string name;
    bool ok = Undecorate(symbol.name, kUndecorateNameOnly, name);
    DBG_ASSERT(ok && !name.empty(), "dwRes && pszBuf[0]");
    std::size_t angle = name.find('<');
    if (angle != npos) EmptyTemplateList(name, angle);
    out = name;
  } else {
    out = FullForm(symbol, dwInfoFlags, arg_ptr, FrameAt{pc, frame});
  }
  if (dwInfoFlags & TraceFnDisplacement) out += Displacement(pc, symbol, out, dwInfoFlags);
  return true;
}

}  // namespace __dbg_util
