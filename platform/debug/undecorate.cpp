#include "platform/debug/undecorate.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/debug/imagehlp.h"

namespace platform::debug {
namespace {

constexpr std::size_t npos = std::string::npos;

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

bool StartsWordAt(const std::string& s, std::size_t i, const char* word) {
  std::size_t n = std::strlen(word);
  if (s.compare(i, n, word) != 0) return false;
  if (i > 0 && IsNameChar(s[i - 1])) return false;
  return i + n >= s.size() || !IsNameChar(s[i + n]);
}

// The end of an operator name that starts at i ("operator<<", "operator()", "operator new[]",
// "operator unsigned int"), so that its symbol characters are not taken for brackets.
std::size_t OperatorEnd(const std::string& s, std::size_t i) {
  std::size_t j = i + 8;
  if (s.compare(j, 2, "()") == 0 || s.compare(j, 2, "[]") == 0) return j + 2;
  if (j < s.size() && s[j] == ' ' && j + 1 < s.size() && IsNameChar(s[j + 1])) {
    while (j < s.size() && s[j] == ' ' && j + 1 < s.size() && IsNameChar(s[j + 1])) {
      ++j;
      while (j < s.size() && IsNameChar(s[j])) ++j;
    }
    if (s.compare(j, 2, "[]") == 0) j += 2;
    while (j < s.size() && (s[j] == '*' || s[j] == '&')) ++j;
    return j;
  }
  while (j < s.size() && std::strchr("<>=!+-*/%^&|~,", s[j])) ++j;
  // "operator< <int>": the blank before a template argument list belongs to the name.
  if (j + 1 < s.size() && s[j] == ' ' && s[j + 1] == '<') ++j;
  return j;
}

bool IsOpening(char c) { return c == '(' || c == '<' || c == '{' || c == '['; }
bool IsClosing(char c) { return c == ')' || c == '>' || c == '}' || c == ']'; }

// The nesting depth of each character; an opening bracket counts at the outer depth.
std::vector<int> Depths(const std::string& s) {
  std::vector<int> depth(s.size(), 0);
  int d = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (StartsWordAt(s, i, "operator")) {
      std::size_t end = OperatorEnd(s, i);
      for (; i < end; ++i) depth[i] = d;
      continue;
    }
    if (IsClosing(s[i]) && d > 0) --d;
    depth[i] = d;
    if (IsOpening(s[i])) ++d;
    ++i;
  }
  return depth;
}

std::size_t MatchingClose(const std::string& s, const std::vector<int>& depth, std::size_t open) {
  for (std::size_t i = open + 1; i < s.size(); ++i)
    if (depth[i] == depth[open] && IsClosing(s[i])) return i;
  return npos;
}

void ReplaceEvery(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// Removes " [clone .cold]"-style and "[abi:cxx11]" tags.
void DropTags(std::string& s) {
  for (const char* tag : {" [clone ", "[abi:"}) {
    for (std::size_t at = s.find(tag); at != npos; at = s.find(tag, at)) {
      std::size_t end = s.find(']', at);
      if (end == npos) break;
      s.erase(at, end + 1 - at);
    }
  }
}

// Removes the parenthesised groups that belong to an enclosing function ("Outer(int)::")
// or to a lambda ("{lambda(char)#1}"), so that the only '(' left outside template
// arguments opens a parameter list or a function type.
std::string StripLocalScopes(const std::string& text) {
  std::vector<int> depth = Depths(text);
  std::string out;
  std::vector<char> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (StartsWordAt(text, i, "operator")) {
      std::size_t end = OperatorEnd(text, i);
      out.append(text, i, end - i);
      i = end - 1;
      continue;
    }
    char c = text[i];
    if (c == '(') {
      std::size_t end = MatchingClose(text, depth, i);
      bool in_braces = !open.empty() && open.back() == '{';
      bool scope = end != npos && text.compare(end + 1, 2, "::") == 0;
      if (end != npos && (in_braces || scope)) {
        i = end;
        continue;
      }
    }
    if (IsOpening(c)) open.push_back(c);
    if (IsClosing(c) && !open.empty()) open.pop_back();
    out += c;
  }
  return out;
}

// The last top-level '(' that is not part of an operator name: the parameter list.
std::size_t ParameterListOpen(const std::string& s, const std::vector<int>& depth) {
  std::size_t found = npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (StartsWordAt(s, i, "operator")) {
      i = OperatorEnd(s, i) - 1;
      continue;
    }
    if (s[i] == '(' && depth[i] == 0) found = i;
  }
  return found;
}

// Drops the return type that the demangler writes before a function template's name.
std::string WithoutReturnType(const std::string& prefix) {
  if (prefix.empty() || prefix.back() != '>') return prefix;
  std::vector<int> depth = Depths(prefix);
  std::size_t split = npos;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (StartsWordAt(prefix, i, "operator")) {
      i = OperatorEnd(prefix, i) - 1;
      continue;
    }
    if (prefix[i] == ' ' && depth[i] == 0) split = i;
  }
  return split == npos ? prefix : prefix.substr(split + 1);
}

// Integer types by width, as the original platform names them, word by word.
void MapIntegerTypes(std::string& type) {
  static const std::pair<const char*, const char*> kMapping[] = {
      {"unsigned long long", "unsigned __int64"}, {"long long", "__int64"}, {"unsigned long", "unsigned __int64"},
      {"long double", "__float80"},               {"long", "__int64"},      {"unsigned int", "unsigned long"},
      {"signed char", "char"},
  };
  for (const auto& [from, to] : kMapping) {
    std::string replacement = to;
    for (std::size_t at = 0; (at = type.find(from, at)) != npos;) {
      if (!StartsWordAt(type, at, from)) {
        ++at;
        continue;
      }
      type.replace(at, std::strlen(from), replacement);
      at += replacement.size();
    }
  }
}

// "char const*" as "const char*": a leading fundamental type with const after it.
void ConstInFront(std::string& type) {
  static const char* const kFundamental[] = {"unsigned __int64", "unsigned long", "unsigned short", "unsigned char",
                                             "__int64", "wchar_t", "double", "float", "short", "char", "bool", "long",
                                             "int", "void"};
  for (const char* name : kFundamental) {
    std::string with_const = std::string(name) + " const";
    if (type.compare(0, with_const.size(), with_const) != 0) continue;
    if (type.size() > with_const.size() && IsNameChar(type[with_const.size()])) continue;
    type = "const " + std::string(name) + type.substr(with_const.size());
    return;
  }
}

std::string NormaliseParameters(const std::string& list) {
  if (list.empty()) return list;
  std::vector<int> depth = Depths(list);
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && !(list[i] == ',' && depth[i] == 0)) continue;
    std::string type = list.substr(start, i - start);
    while (!type.empty() && type.front() == ' ') type.erase(0, 1);
    MapIntegerTypes(type);
    ConstInFront(type);
    if (start > 0) out += ',';
    out += type;
    start = i + 1;
  }
  return out;
}

}  // namespace

std::string NormaliseDemangledName(const std::string& demangled, bool name_only) {
  std::string s = demangled;
  ReplaceEvery(s, "(anonymous namespace)", "`anonymous namespace'");
  ReplaceEvery(s, "std::__cxx11::", "std::");
  DropTags(s);
  std::vector<int> depth = Depths(s);
  std::size_t open = ParameterListOpen(s, depth);
  if (open == npos) return s;
  std::size_t close = MatchingClose(s, depth, open);
  if (close == npos) return s;
  std::string prefix = StripLocalScopes(WithoutReturnType(s.substr(0, open)));
  ReplaceEvery(prefix, ", ", ",");
  if (name_only) return prefix;
  std::string parameters = StripLocalScopes(s.substr(open + 1, close - open - 1));
  ReplaceEvery(parameters, ", ", ",");
  return prefix + "(" + NormaliseParameters(parameters) + ")" + s.substr(close + 1);
}

std::string UndecorateName(const char* decorated, bool name_only) {
  // A symbol of a versioned library carries its version ("clock_nanosleep@GLIBC_2.2.5",
  // "__libc_start_main@@GLIBC_2.34").
  std::string name = decorated;
  std::size_t at = name.find('@');
  if (at != npos && at + 1 < name.size() && (name[at + 1] == '@' || std::isalpha(static_cast<unsigned char>(name[at + 1]))))
    name.erase(at);
  if (name.compare(0, 2, "_Z") != 0) return name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (status != 0 || !demangled) {
    std::free(demangled);
    return name;
  }
  std::string result = NormaliseDemangledName(demangled, name_only);
  std::free(demangled);
  return result;
}

}  // namespace platform::debug

// __cxa_demangle and the normaliser above.
DWORD UnDecorateSymbolName(LPCSTR decorated, LPSTR out, DWORD size, DWORD flags) {
  if (!decorated || !out || size == 0) return 0;
  std::string name = platform::debug::UndecorateName(decorated, (flags & UNDNAME_NAME_ONLY) != 0);
  std::size_t length = name.size() < size ? name.size() : size - 1;
  std::memcpy(out, name.data(), length);
  out[length] = '\0';
  return static_cast<DWORD>(length);
}
