// The Regexp compiler: a recursive-descent parser run twice over the same pattern. The
// first pass emits into a one-byte dummy and only counts the program size; the second
// emits into a block of exactly that size.
#include "common/regexp/regexp.h"

#include <cstring>
#include <new>

#include "common/regexp/regexp_program.h"

using namespace regexp_node;

namespace {

// Characters that end a run of literal characters.
bool IsMeta(char c) {
  switch (c) {
    case '\0': case '^': case '$': case '.': case '[': case '(': case ')':
    case '|': case '\n': case '*': case '+': case '?':
      return true;
    default:
      return false;
  }
}

// Pattern bytes taken by the literal character at p (an escape takes two), or 0 when
// none starts there.
int LiteralWidth(const char* p) {
  if (*p == '\\') {
    const char next = p[1];
    return next == '\0' || next == '<' || next == '>' ? 0 : 2;
  }
  return IsMeta(*p) ? 0 : 1;
}

}  // namespace

bool Regexp::Compile(const char* pattern) {
  m_program.reset();
  if (pattern == nullptr) {
    Error("NULL argument");
    return false;
  }
  int flags = 0;
  if (!Emit(pattern, nullptr, 0, &flags)) return false;
  if (m_size >= kMaxProgram) {
    Error("regexp too big");
    return false;
  }
  std::unique_ptr<Program> program(new (std::nothrow) Program);
  if (program) program->code.reset(new (std::nothrow) char[m_size]);
  if (!program || !program->code) {
    Error("out of space");
    return false;
  }
  program->size = m_size;
  if (!Emit(pattern, program->code.get(), program->size, &flags)) return false;
  m_program = std::move(program);
  Optimise(flags);
  return true;
}

// One pass: counting when code is null, else emitting into code.
bool Regexp::Emit(const char* pattern, char* code, size_t size, int* flags) {
  m_parse = pattern;
  m_nextGroup = 1;
  m_size = 0;
  m_emit = code != nullptr ? code : &m_dummy;
  EmitByte(kMagic);
  if (Parse(false, flags) == nullptr) return false;
  if (code != nullptr && m_emit != code + size) {
    Error("internal urp");
    return false;
  }
  return true;
}

// pattern: branches separated by '|' or a newline, as a whole or inside a group.
char* Regexp::Parse(bool group, int* flags) {
  *flags = kHasWidth;
  int number = 0;
  char* ret = nullptr;
  if (group) {
    if (m_nextGroup >= kSubCount) {
      Error("too many ()");
      return nullptr;
    }
    number = m_nextGroup++;
    ret = EmitNode(static_cast<char>(kOpen + number));
  }
  for (bool more = true; more;) {
    int branch_flags = 0;
    char* branch = ParseBranch(&branch_flags);
    if (branch == nullptr) return nullptr;
    if (ret == nullptr) {
      ret = branch;
    } else {
      SetTail(ret, branch);
    }
    if (!(branch_flags & kHasWidth)) *flags &= ~kHasWidth;
    *flags |= branch_flags & kStartsWithStar;
    more = *m_parse == '|' || *m_parse == '\n';
    if (more) ++m_parse;
  }
  char* ender = EmitNode(static_cast<char>(group ? kClose + number : kEnd));
  SetTail(ret, ender);
  if (ret != &m_dummy) {
    for (char* branch = ret; branch != nullptr; branch = NextOf(branch)) SetOperandTail(branch, ender);
  }
  if (group) {
    if (*m_parse != ')') {
      Error("unmatched ()");
      return nullptr;
    }
    ++m_parse;
  } else if (*m_parse != '\0') {
    Error(*m_parse == ')' ? "unmatched ()" : "junk on end");
    return nullptr;
  }
  return ret;
}

// branch: pieces in sequence; an empty branch matches the empty string.
char* Regexp::ParseBranch(int* flags) {
  *flags = kWorst;
  char* ret = EmitNode(kBranch);
  char* chain = nullptr;
  while (*m_parse != '\0' && *m_parse != '|' && *m_parse != '\n' && *m_parse != ')') {
    int piece_flags = 0;
    char* latest = ParsePiece(&piece_flags);
    if (latest == nullptr) return nullptr;
    *flags |= piece_flags & kHasWidth;
    if (chain == nullptr) {
      *flags |= piece_flags & kStartsWithStar;
    } else {
      SetTail(chain, latest);
    }
    chain = latest;
  }
  if (chain == nullptr) EmitNode(kNothing);
  return ret;
}

// piece: an atom, optionally followed by '*', '+' or '?'.
char* Regexp::ParsePiece(int* flags) {
  int atom_flags = 0;
  char* ret = ParseAtom(&atom_flags);
  if (ret == nullptr) return nullptr;
  const char op = *m_parse;
  if (!IsRepeat(op)) {
    *flags = atom_flags;
    return ret;
  }
  if (!(atom_flags & kHasWidth) && op != '?') {
    Error("*+ operand could be empty");
    return nullptr;
  }
  *flags = op != '+' ? kWorst | kStartsWithStar : kWorst | kHasWidth;
  const bool simple = atom_flags & kSimple;
  if (op == '*' && simple) {
    InsertNode(kStar, ret);
  } else if (op == '*') {
    // x* becomes a branch of (x, back to the branch) and (nothing).
    InsertNode(kBranch, ret);
    SetOperandTail(ret, EmitNode(kBack));
    SetOperandTail(ret, ret);
    SetTail(ret, EmitNode(kBranch));
    SetTail(ret, EmitNode(kNothing));
  } else if (op == '+' && simple) {
    InsertNode(kPlus, ret);
  } else if (op == '+') {
    // x+ becomes x followed by a branch of (back to x) and (nothing).
    char* next = EmitNode(kBranch);
    SetTail(ret, next);
    SetTail(EmitNode(kBack), ret);
    SetTail(next, EmitNode(kBranch));
    SetTail(ret, EmitNode(kNothing));
  } else {
    // x? becomes a branch of (x) and (nothing).
    InsertNode(kBranch, ret);
    SetTail(ret, EmitNode(kBranch));
    char* next = EmitNode(kNothing);
    SetTail(ret, next);
    SetOperandTail(ret, next);
  }
  ++m_parse;
  if (IsRepeat(*m_parse)) {
    Error("nested *?+");
    return nullptr;
  }
  return ret;
}

char* Regexp::ParseAtom(int* flags) {
  *flags = kWorst;
  switch (*m_parse) {
    case '^':
      ++m_parse;
      return EmitNode(kBol);
    case '$':
      ++m_parse;
      return EmitNode(kEol);
    case '.':
      ++m_parse;
      *flags |= kHasWidth | kSimple;
      return EmitNode(kAny);
    case '[':
      ++m_parse;
      return ParseSet(flags);
    case '(': {
      ++m_parse;
      int group_flags = 0;
      char* ret = Parse(true, &group_flags);
      if (ret == nullptr) return nullptr;
      *flags |= group_flags & (kHasWidth | kStartsWithStar);
      return ret;
    }
    case '\0': case '|': case '\n': case ')':
      // The branch loop stops before these.
      Error("internal urp");
      return nullptr;
    case '?': case '+': case '*':
      Error("?+* follows nothing");
      return nullptr;
    case '\\':
      if (m_parse[1] == '\0') {
        Error("trailing \\");
        return nullptr;
      }
      if (m_parse[1] == '<' || m_parse[1] == '>') {
        m_parse += 2;
        return EmitNode(m_parse[-1] == '<' ? kWordStart : kWordEnd);
      }
      break;
    default:
      break;
  }
  return ParseLiteral(flags);
}

// set: the part after '['. Ranges go by unsigned byte value; backslash is a member.
char* Regexp::ParseSet(int* flags) {
  char* ret = nullptr;
  if (*m_parse == '^') {
    ret = EmitNode(kAnyBut);
    ++m_parse;
  } else {
    ret = EmitNode(kAnyOf);
  }
  if (*m_parse == ']' || *m_parse == '-') EmitByte(*m_parse++);
  while (*m_parse != '\0' && *m_parse != ']') {
    if (*m_parse != '-') {
      EmitByte(*m_parse++);
      continue;
    }
    ++m_parse;
    if (*m_parse == ']' || *m_parse == '\0') {
      EmitByte('-');
      continue;
    }
    // The character before '-' is already a member.
    unsigned from = static_cast<unsigned char>(m_parse[-2]) + 1;
    const unsigned to = static_cast<unsigned char>(*m_parse);
    if (from > to + 1) {
      Error("invalid [] range");
      return nullptr;
    }
    for (; from <= to; ++from) EmitByte(static_cast<char>(from));
    ++m_parse;
  }
  EmitByte('\0');
  if (*m_parse != ']') {
    Error("unmatched []");
    return nullptr;
  }
  ++m_parse;
  *flags |= kHasWidth | kSimple;
  return ret;
}

// A run of ordinary and escaped characters as one literal node. When a repeat follows a
// run of two or more, the run ends one character early so the repeat takes the last one.
char* Regexp::ParseLiteral(int* flags) {
  const char* end = m_parse;
  const char* last = nullptr;
  int count = 0;
  for (int width; (width = LiteralWidth(end)) != 0; end += width) {
    last = end;
    ++count;
  }
  if (count == 0) {
    Error("internal urp");
    return nullptr;
  }
  if (count > 1 && IsRepeat(*end)) {
    end = last;
    --count;
  }
  *flags |= kHasWidth;
  if (count == 1) *flags |= kSimple;
  char* ret = EmitNode(kLiteral);
  while (m_parse < end) {
    if (*m_parse == '\\') ++m_parse;
    EmitByte(*m_parse++);
  }
  EmitByte('\0');
  return ret;
}

char* Regexp::EmitNode(char op) {
  char* ret = m_emit;
  if (ret == &m_dummy) {
    m_size += kHeader;
    return ret;
  }
  m_emit[0] = op;
  m_emit[1] = 0;
  m_emit[2] = 0;
  m_emit += kHeader;
  return ret;
}

void Regexp::EmitByte(char b) {
  if (m_emit == &m_dummy) {
    ++m_size;
    return;
  }
  *m_emit++ = b;
}

// Puts a node in front of the already emitted operand (a repeat after its atom).
void Regexp::InsertNode(char op, char* operand) {
  if (m_emit == &m_dummy) {
    m_size += kHeader;
    return;
  }
  std::memmove(operand + kHeader, operand, m_emit - operand);
  m_emit += kHeader;
  operand[0] = op;
  operand[1] = 0;
  operand[2] = 0;
}

// Links the last node of the chain starting at node to target.
void Regexp::SetTail(char* node, char* target) {
  if (node == &m_dummy) return;
  char* scan = node;
  for (char* next = NextOf(scan); next != nullptr; next = NextOf(scan)) scan = next;
  const ptrdiff_t offset = OpOf(scan) == kBack ? scan - target : target - scan;
  scan[1] = static_cast<char>((offset >> 8) & 0xFF);
  scan[2] = static_cast<char>(offset & 0xFF);
}

// SetTail on the operand of a branch node; other nodes are left alone.
void Regexp::SetOperandTail(char* node, char* target) {
  if (node == nullptr || node == &m_dummy || OpOf(node) != kBranch) return;
  SetTail(OperandOf(node), target);
}

namespace {

// Adds to set every character a match from node on can start with. False when that is
// not known: the path can match the empty string, starts with a node that is not
// examined, or the walk ran out of budget (optional atoms in a row double the paths).
bool CollectStartSet(const char* node, std::bitset<256>& set, int& budget) {
  for (const char* scan = node; scan != nullptr; scan = NextOf(scan)) {
    if (--budget < 0) return false;
    const unsigned char op = OpOf(scan);
    switch (op) {
      case kLiteral:
        set.set(static_cast<unsigned char>(*OperandOf(scan)));
        return true;
      case kAnyOf:
        for (const char* c = OperandOf(scan); *c != '\0'; ++c) set.set(static_cast<unsigned char>(*c));
        return true;
      case kPlus:
        return CollectStartSet(OperandOf(scan), set, budget);
      case kBranch:
        for (const char* branch = scan; branch != nullptr && OpOf(branch) == kBranch; branch = NextOf(branch)) {
          if (!CollectStartSet(OperandOf(branch), set, budget)) return false;
        }
        return true;
      case kNothing:
        break;
      default:
        if (IsOpen(op) || IsClose(op)) break;
        return false;
    }
  }
  return false;
}

}  // namespace

// The hints that let a search skip hopeless positions, for a single top-level branch.
void Regexp::Optimise(int flags) {
  Program& program = *m_program;
  int budget = 256;
  program.hasStartSet = CollectStartSet(program.code.get() + 1, program.startSet, budget);
  const char* scan = program.code.get() + 1;
  const char* next = NextOf(scan);
  if (next == nullptr || OpOf(next) != kEnd) return;
  scan = OperandOf(scan);
  if (OpOf(scan) == kLiteral) {
    program.first = *OperandOf(scan);
  } else if (OpOf(scan) == kBol) {
    program.anchored = 1;
  }
  if (!(flags & kStartsWithStar)) return;
  // The longest literal (the later one of equal length) that every match contains.
  size_t longest = 0;
  for (; scan != nullptr; scan = NextOf(scan)) {
    if (OpOf(scan) != kLiteral) continue;
    const size_t length = std::strlen(OperandOf(scan));
    if (length < longest) continue;
    program.must = OperandOf(scan);
    longest = length;
  }
  program.mustLength = static_cast<int>(longest);
}
