// The compiled form of a Regexp, shared by its compiler, matcher and substitution (not
// for other users). A node is one opcode byte and a 16-bit offset to the next node (high
// byte first, 0 = none; a back node's offset points backwards), followed by a
// NUL-terminated operand for literal and set nodes.
#pragma once

#include <bitset>
#include <cstddef>
#include <memory>

#include "common/regexp/regexp.h"

namespace regexp_node {

enum Op : unsigned char {
  kEnd = 0,       // success of the whole program
  kBol = 1,       // only at the start of the subject
  kEol = 2,       // only at the end of the subject
  kAny = 3,       // any one character
  kAnyOf = 4,     // one character of the operand
  kAnyBut = 5,    // one character not in the operand (not the end)
  kBranch = 6,    // try the node after it, then the next branch node
  kBack = 7,      // nothing; leads back (loops of complex repeats)
  kLiteral = 8,   // the operand's characters
  kNothing = 9,   // the empty string
  kStar = 10,     // the following simple node, 0 or more times
  kPlus = 11,     // the following simple node, 1 or more times
  kWordStart = 12,
  kWordEnd = 13,
  kOpen = 20,     // kOpen + n (n = 1..9) records the start of group n
  kClose = 30,    // kClose + n records its end
};

constexpr char kMagic = static_cast<char>(0x9C);
constexpr size_t kHeader = 3;
// Offsets are 16 bits; the program stays below this size.
constexpr size_t kMaxProgram = 32767;

// Parser flags of a piece.
constexpr int kWorst = 0;
constexpr int kHasWidth = 1;       // cannot match the empty string
constexpr int kSimple = 2;         // matches exactly one character
constexpr int kStartsWithStar = 4;

inline unsigned char OpOf(const char* node) { return static_cast<unsigned char>(node[0]); }

inline unsigned NextOffset(const char* node) {
  return (static_cast<unsigned char>(node[1]) << 8) | static_cast<unsigned char>(node[2]);
}

template <class Char>
Char* OperandOf(Char* node) {
  return node + kHeader;
}

template <class Char>
Char* NextOf(Char* node) {
  unsigned offset = NextOffset(node);
  if (offset == 0) return nullptr;
  return OpOf(node) == kBack ? node - offset : node + offset;
}

inline bool IsOpen(unsigned char op) { return op > kOpen && op < kOpen + Regexp::kSubCount; }
inline bool IsClose(unsigned char op) { return op > kClose && op < kClose + Regexp::kSubCount; }

inline bool IsRepeat(char c) { return c == '*' || c == '+' || c == '?'; }

}  // namespace regexp_node

struct Regexp::Program {
  // Pointers into the last subject: 0 the whole match, 1..9 the groups by their opening
  // parenthesis; null for a group that took no part.
  const char* start[kSubCount] = {};
  const char* end[kSubCount] = {};
  char first = 0;               // character every match starts with, or 0
  char anchored = 0;            // 1: a match starts only at the subject start
  const char* must = nullptr;   // a literal every match contains, or null
  int mustLength = 0;
  // Characters a match can start with, when known: the search skips other positions.
  bool hasStartSet = false;
  std::bitset<256> startSet;
  std::unique_ptr<char[]> code;  // magic byte, then the nodes
  size_t size = 0;
};

namespace regexp_node {

// Writes message as a 'W' log entry (the message alone).
void Error(const char* message);

}  // namespace regexp_node
