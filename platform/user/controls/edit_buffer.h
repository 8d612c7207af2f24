// The text model of the edit control, free of windows: the text, the selection (anchor and
// caret), the length limit, the modified flag and the one-step undo.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::user {

class EditBuffer {
 public:
  static constexpr std::size_t kDefaultLimit = 32767;
  static constexpr std::size_t kLargestLimit = 0x7FFFFFFE;

  const std::string& Text() const { return m_text; }
  std::size_t Anchor() const { return m_anchor; }
  std::size_t Caret() const { return m_caret; }
  std::size_t SelStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
  std::size_t SelEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
  bool HasSelection() const { return m_anchor != m_caret; }
  std::string Selected() const { return m_text.substr(SelStart(), SelEnd() - SelStart()); }

  // Replaces the whole text (WM_SETTEXT): no limit, no undo, caret at the start.
  void SetText(std::string_view text);

  struct Change {
    bool changed = false;
    bool truncated = false;  // the limit cut the insertion (EN_MAXTEXT)
  };
  // Replaces the selection with `insert`, cut to what the limit leaves room for.
  Change Replace(std::string_view insert, bool can_undo);
  // Backspace / Delete: the selection, or one character before / after the caret.
  Change DeleteBackward();
  Change DeleteForward();

  // EM_SETSEL: start -1 removes the selection; end -1 means the end of the text; the caret
  // goes to `end`.
  void Select(long start, long end);
  void SelectAll() { Select(0, -1); }
  void MoveCaret(std::size_t pos, bool extend);
  // One character back or on; a "\r\n" line break counts as one.
  std::size_t Prev(std::size_t from) const;
  std::size_t Next(std::size_t from) const;
  std::size_t WordLeft(std::size_t from) const;
  std::size_t WordRight(std::size_t from) const;
  // The word (run of non-blanks) around a position.
  void SelectWordAt(std::size_t pos);

  bool CanUndo() const { return m_undo_valid; }
  // Swaps the text back to before the last undoable change; undoing again redoes.
  bool Undo();
  void EmptyUndo() { m_undo_valid = false; }

  std::size_t Limit() const { return m_limit; }
  void SetLimit(std::size_t limit) { m_limit = limit ? limit : kLargestLimit; }
  bool Modified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

 private:
  void Remember();

  std::string m_text;
  std::size_t m_anchor = 0;
  std::size_t m_caret = 0;
  std::size_t m_limit = kDefaultLimit;
  bool m_modified = false;
  std::string m_undo_text;
  std::size_t m_undo_anchor = 0;
  std::size_t m_undo_caret = 0;
  bool m_undo_valid = false;
};

}  // namespace platform::user
