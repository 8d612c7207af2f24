/*
 * Holds the edit control's text with a selection made of an anchor and a caret, both byte offsets;
 * SelStart and SelEnd put them in order. Every edit goes through Replace, which cuts the insertion
 * to the room the limit leaves, optionally saves a one-step undo snapshot, and collapses the
 * selection after the inserted text. Caret steps treat "\r\n" as one character, and words are runs
 * of non-blank characters. Undo swaps the live and saved snapshots, so a second Undo reapplies the
 * change.
 */
#include "platform/user/controls/edit_buffer.h"

#include <algorithm>
#include <cctype>

namespace platform::user {
namespace {

// The cast to unsigned char keeps negative char values out of isspace.
bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void EditBuffer::SetText(std::string_view text) {
  m_text = std::string(text);
  m_anchor = m_caret = 0;
  m_modified = false;
  m_undo_valid = false;
}

void EditBuffer::Remember() {
  m_undo_text = m_text;
  m_undo_anchor = m_anchor;
  m_undo_caret = m_caret;
  m_undo_valid = true;
}

EditBuffer::Change EditBuffer::Replace(std::string_view insert, bool can_undo) {
  Change change;
  std::size_t start = SelStart();
  std::size_t removed = SelEnd() - start;
  // Room is the limit minus what stays after the selection is removed, or zero when that already
  // meets the limit. Example: limit 10, text 8, selection 3 leaves 5, so room is 5 and a 7-byte
  // insertion is cut to 5 with truncated set.
  std::size_t room = m_text.size() - removed >= m_limit ? 0 : m_limit - (m_text.size() - removed);
  if (insert.size() > room) {
    insert = insert.substr(0, room);
    change.truncated = true;
  }
  // An empty change leaves undo and the modified flag alone, yet can still report truncated when
  // room was zero.
  if (removed == 0 && insert.empty()) return change;
  // The snapshot is taken before the text changes, so Undo returns to this exact state and
  // selection.
  if (can_undo) Remember();
  m_text.replace(start, removed, insert);
  m_anchor = m_caret = start + insert.size();
  m_modified = true;
  change.changed = true;
  return change;
}

std::size_t EditBuffer::Prev(std::size_t from) const {
  std::size_t pos = std::min(from, m_text.size());
  if (pos == 0) return 0;
  --pos;
  // From just after "\r\n", one step back lands before the '\r'.
  if (pos > 0 && m_text[pos] == '\n' && m_text[pos - 1] == '\r') --pos;
  return pos;
}

std::size_t EditBuffer::Next(std::size_t from) const {
  std::size_t pos = std::min(from, m_text.size());
  if (pos == m_text.size()) return pos;
  if (m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n') return pos + 2;
  return pos + 1;
}

EditBuffer::Change EditBuffer::DeleteBackward() {
  if (!HasSelection()) {
    if (m_caret == 0) return {};
    // Sets the anchor one character back, so Replace deletes exactly that character, or both bytes
    // of "\r\n".
    m_anchor = Prev(m_caret);
  }
  return Replace({}, true);
}

EditBuffer::Change EditBuffer::DeleteForward() {
  if (!HasSelection()) {
    if (m_caret >= m_text.size()) return {};
    m_anchor = Next(m_caret);
  }
  return Replace({}, true);
}

void EditBuffer::Select(long start, long end) {
  if (start == -1) {
    m_anchor = m_caret;
    return;
  }
  std::size_t size = m_text.size();
  // A negative value means the end of the text, and anything past the end is clamped. Example:
  // Select(2, -1) on "hello" selects from 2 to 5, with the caret at 5.
  auto clamp = [size](long v) { return v < 0 ? size : std::min(static_cast<std::size_t>(v), size); };
  m_anchor = clamp(start);
  m_caret = clamp(end);
}

void EditBuffer::MoveCaret(std::size_t pos, bool extend) {
  m_caret = std::min(pos, m_text.size());
  if (!extend) m_anchor = m_caret;
}

std::size_t EditBuffer::WordLeft(std::size_t from) const {
  std::size_t pos = std::min(from, m_text.size());
  while (pos > 0 && Blank(m_text[pos - 1])) --pos;
  while (pos > 0 && !Blank(m_text[pos - 1])) --pos;
  // Skips blanks, then the word before them. In "ab  cd", from 6 this gives 4 and from 4 it gives
  // 0.
  return pos;
}

std::size_t EditBuffer::WordRight(std::size_t from) const {
  std::size_t pos = std::min(from, m_text.size());
  while (pos < m_text.size() && !Blank(m_text[pos])) ++pos;
  while (pos < m_text.size() && Blank(m_text[pos])) ++pos;
  // Skips the rest of the word, then the blanks after it, ending at the next word. In "ab  cd",
  // from 0 this gives 4.
  return pos;
}

void EditBuffer::SelectWordAt(std::size_t pos) {
  pos = std::min(pos, m_text.size());
  std::size_t start = pos;
  std::size_t end = pos;
  while (start > 0 && !Blank(m_text[start - 1])) --start;
  while (end < m_text.size() && !Blank(m_text[end])) ++end;
  // Between two blanks, start equals end, so the selection is empty.
  m_anchor = start;
  m_caret = end;
}

bool EditBuffer::Undo() {
  if (!m_undo_valid) return false;
  std::swap(m_text, m_undo_text);
  std::swap(m_anchor, m_undo_anchor);
  std::swap(m_caret, m_undo_caret);
  // Marks the text as modified even when it returns to the unmodified original.
  m_modified = true;
  return true;
}

}  // namespace platform::user
