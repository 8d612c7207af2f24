// Regexp: the program's one pattern matcher. A pattern is compiled once into a small node
// program, then subjects are searched with a backtracking matcher that records the whole
// match and up to nine parenthesised groups; Substitute builds a text from the last match.
//
// Syntax: '|' or a newline between alternatives (the first alternative that leads to a
// match wins, not the longest), '*' '+' '?', '(...)' groups, '.', '^' and '$' (start and
// end of the subject, anywhere in the pattern), sets '[...]' and '[^...]' (backslash is an
// ordinary member), '\<' and '\>' word boundaries, '\c' for a literal c.
//
// Every failure is a 'W' log entry holding the message alone, and the operation fails;
// nothing throws. Pattern errors: "NULL argument", "regexp too big", "out of space",
// "too many ()", "unmatched ()", "junk on end", "*+ operand could be empty",
// "nested *?+", "invalid [] range", "unmatched []", "internal urp", "?+* follows nothing",
// "trailing \\". Match errors: "NULL parameter", "corrupted program", "corrupted pointers",
// "memory corruption", "internal foulup", "Error in NextMatch". Substitute errors:
// "NULL parm to regsub", "damaged regexp fed to regsub", "damaged match string".
//
// One object must not be used by two threads at once; separate objects are independent.
#pragma once

#include <cstddef>
#include <memory>

class Regexp {
 public:
  // Whole match plus nine groups.
  static constexpr int kSubCount = 10;

  Regexp();
  explicit Regexp(const char* pattern);
  ~Regexp();
  // Owns its program; the XML search handles hold it by pointer.
  Regexp(const Regexp&) = delete;
  Regexp& operator=(const Regexp&) = delete;

  // Replaces any earlier program; on failure the object has none and every match fails.
  bool Compile(const char* pattern);
  // Leftmost match in subject. The match pointers point into subject and stay valid while
  // it lives, until the next match.
  bool Match(const char* subject);
  // Searches again from the end of the last match; that point counts as the subject start
  // for '^' and '\<'. After an empty match the search starts one character later, so a
  // loop over NextMatch always ends.
  bool NextMatch();
  const char* MatchStart() const;
  const char* MatchEnd() const;
  // Start of group i (0 = the whole match); null when the group took no part or i is out
  // of range.
  const char* SubStart(int i) const;

  // Writes source into dest with '&' or '\0' replaced by the whole match and '\1'..'\9' by
  // the groups; '\\' and '\&' give a backslash and an ampersand. Each inserted part is cut
  // to maxLength characters (a negative maxLength: no cut). The result is cut to fit
  // destSize bytes and always NUL-terminated. dest may overlap the subject or source.
  void Substitute(const char* source, char* dest, int maxLength, size_t destSize);
  template <size_t N>
  void Substitute(const char* source, char (&dest)[N], int maxLength) {
    Substitute(source, dest, maxLength, N);
  }

 private:
  struct Program;

  // Compiler (two passes of one recursive-descent parser: count, then emit).
  char* Parse(bool group, int* flags);
  char* ParseBranch(int* flags);
  char* ParsePiece(int* flags);
  char* ParseAtom(int* flags);
  char* ParseSet(int* flags);
  char* ParseLiteral(int* flags);
  bool Emit(const char* pattern, char* code, size_t size, int* flags);
  char* EmitNode(char op);
  void EmitByte(char b);
  void InsertNode(char op, char* operand);
  void SetTail(char* node, char* target);
  void SetOperandTail(char* node, char* target);
  void Optimise(int flags);

  // Matcher.
  bool Search(const char* subject);
  bool Try(const char* at);
  bool Walk(const char* node);
  bool WalkBranches(const char* node);
  bool WalkRepeat(const char* node, const char* next);
  ptrdiff_t Repeat(const char* node);
  void ClearMatch();

  std::unique_ptr<Program> m_program;

  // Compile state.
  const char* m_parse = nullptr;
  int m_nextGroup = 0;
  char m_dummy = 0;
  char* m_emit = nullptr;
  size_t m_size = 0;

  // Match state.
  const char* m_input = nullptr;
  const char* m_bol = nullptr;
  const char** m_starts = nullptr;
  const char** m_ends = nullptr;
};
