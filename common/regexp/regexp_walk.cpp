// The Regexp matcher: a backtracking walk over the node program, tried at each candidate
// position of the subject from left to right; the first position that matches wins, and
// at a branch the first alternative that leads to an overall match wins.
#include "common/regexp/regexp.h"

#include <cstring>

#include "common/regexp/regexp_program.h"

using namespace regexp_node;

namespace {

bool IsWordChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

}  // namespace

bool Regexp::Search(const char* subject) {
  const Program& program = *m_program;
  if (program.must != nullptr && std::strstr(subject, program.must) == nullptr) return false;
  m_bol = subject;
  if (program.anchored) return Try(subject);
  if (program.first != '\0') {
    for (const char* s = subject; (s = std::strchr(s, program.first)) != nullptr; ++s) {
      if (Try(s)) return true;
    }
    return false;
  }
  if (program.hasStartSet) {
    for (const char* s = subject; *s != '\0'; ++s) {
      if (program.startSet[static_cast<unsigned char>(*s)] && Try(s)) return true;
    }
    return false;
  }
  // Every position, including the empty one at the end.
  const char* s = subject;
  do {
    if (Try(s)) return true;
  } while (*s++ != '\0');
  return false;
}

bool Regexp::Try(const char* at) {
  Program& program = *m_program;
  // The pointers were cleared when the search began, and a try that fails records
  // nothing: groups record only on the way back from a walk that reached the end node.
  m_input = at;
  m_starts = program.start;
  m_ends = program.end;
  if (!Walk(program.code.get() + 1)) return false;
  program.start[0] = at;
  program.end[0] = m_input;
  return true;
}

// Matches the program from node on at the input cursor; on success the cursor stands
// after the match.
bool Regexp::Walk(const char* node) {
  for (const char* scan = node; scan != nullptr;) {
    const char* next = NextOf(scan);
    const unsigned char op = OpOf(scan);
    switch (op) {
      case kBol:
        if (m_input != m_bol) return false;
        break;
      case kEol:
        if (*m_input != '\0') return false;
        break;
      case kWordStart:
        if (!IsWordChar(*m_input)) return false;
        if (m_input > m_bol && IsWordChar(m_input[-1])) return false;
        break;
      case kWordEnd:
        if (IsWordChar(*m_input)) return false;
        break;
      case kAny:
        if (*m_input == '\0') return false;
        ++m_input;
        break;
      case kLiteral: {
        const char* text = OperandOf(scan);
        if (*text != *m_input) return false;
        const size_t length = std::strlen(text);
        if (length > 1 && std::strncmp(text, m_input, length) != 0) return false;
        m_input += length;
        break;
      }
      case kAnyOf:
        if (*m_input == '\0' || std::strchr(OperandOf(scan), *m_input) == nullptr) return false;
        ++m_input;
        break;
      case kAnyBut:
        if (*m_input == '\0' || std::strchr(OperandOf(scan), *m_input) != nullptr) return false;
        ++m_input;
        break;
      case kNothing:
      case kBack:
        break;
      case kBranch:
        // A single alternative is just entered.
        if (next != nullptr && OpOf(next) == kBranch) return WalkBranches(scan);
        next = OperandOf(scan);
        break;
      case kStar:
      case kPlus:
        return WalkRepeat(scan, next);
      case kEnd:
        return true;
      default: {
        // Groups match the rest first and record on the way back, so positions from
        // failed alternatives are never kept and a repeated group reports its last pass.
        const bool open = IsOpen(op);
        if (!open && !IsClose(op)) {
          Error("memory corruption");
          return false;
        }
        const char* save = m_input;
        if (!Walk(next)) return false;
        const char** slot = open ? &m_starts[op - kOpen] : &m_ends[op - kClose];
        if (*slot == nullptr) *slot = save;
        return true;
      }
    }
    scan = next;
  }
  Error("corrupted pointers");
  return false;
}

// The alternatives of a chain of branch nodes, in order.
bool Regexp::WalkBranches(const char* node) {
  for (const char* scan = node; scan != nullptr && OpOf(scan) == kBranch; scan = NextOf(scan)) {
    const char* save = m_input;
    if (Walk(OperandOf(scan))) return true;
    m_input = save;
  }
  return false;
}

// Star and plus: the longest run of the simple node, then shorter ones, each followed by
// the rest of the program; where the rest starts with a literal, only runs followed by
// its first character are tried.
bool Regexp::WalkRepeat(const char* node, const char* next) {
  const char next_char = next != nullptr && OpOf(next) == kLiteral ? *OperandOf(next) : '\0';
  const ptrdiff_t min = OpOf(node) == kStar ? 0 : 1;
  const char* save = m_input;
  for (ptrdiff_t count = Repeat(OperandOf(node)); count >= min; --count) {
    m_input = save + count;
    if ((next_char == '\0' || *m_input == next_char) && Walk(next)) return true;
  }
  return false;
}

// Length of the run of node's character class at the input cursor; -1 when node is not
// a simple node.
ptrdiff_t Regexp::Repeat(const char* node) {
  const char* scan = m_input;
  const char* operand = OperandOf(node);
  switch (OpOf(node)) {
    case kAny:
      scan += std::strlen(scan);
      break;
    case kLiteral:
      while (*scan == *operand) ++scan;
      break;
    case kAnyOf:
      while (*scan != '\0' && std::strchr(operand, *scan) != nullptr) ++scan;
      break;
    case kAnyBut:
      while (*scan != '\0' && std::strchr(operand, *scan) == nullptr) ++scan;
      break;
    default:
      Error("internal foulup");
      return -1;
  }
  return scan - m_input;
}
