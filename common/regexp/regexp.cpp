// Regexp: lifetime, matching entry points and the match pointers.
#include "common/regexp/regexp.h"

#include "common/log/log.h"
#include "common/regexp/regexp_program.h"

using namespace regexp_node;

void regexp_node::Error(const char* message) {
  LOG_W("%s", message);
}

Regexp::Regexp() = default;

Regexp::Regexp(const char* pattern) {
  Compile(pattern);
}

Regexp::~Regexp() = default;

bool Regexp::Match(const char* subject) {
  if (!m_program || subject == nullptr) {
    Error("NULL parameter");
    return false;
  }
  // The program's first code byte is the marker Compile writes first; any other value fails the
  // match.
  if (m_program->code[0] != kMagic) {
    Error("corrupted program");
    return false;
  }
  // ClearMatch writes through m_program, so it runs only after the null check above.
  ClearMatch();
  return Search(subject);
}

bool Regexp::NextMatch() {
  if (!m_program || m_program->end[0] == nullptr) {
    Error("Error in NextMatch");
    return false;
  }
  const char* from = m_program->end[0];
  // Example: pattern "x*" on "ab" matches empty at "a", so the next search starts at "b"; an empty
  // match at the terminator ends the loop with no match.
  if (from == m_program->start[0]) {
    // Searching again from an empty match would find it again forever.
    if (*from == '\0') {
      ClearMatch();
      return false;
    }
    ++from;
  }
  return Match(from);
}

const char* Regexp::MatchStart() const {
  return SubStart(0);
}

const char* Regexp::MatchEnd() const {
  return m_program ? m_program->end[0] : nullptr;
}

const char* Regexp::SubStart(int i) const {
  if (!m_program || i < 0 || i >= kSubCount) return nullptr;
  return m_program->start[i];
}

void Regexp::ClearMatch() {
  for (int i = 0; i < kSubCount; ++i) {
    m_program->start[i] = nullptr;
    m_program->end[i] = nullptr;
  }
}
