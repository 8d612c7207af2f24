// Queue: a fixed-capacity ring of SIZE slots (a power of two) holding at most SIZE-1
// items. A push into a full queue drops the oldest item, so a writer never blocks or
// fails; the queue remembers that it overflowed.
//
// Construction is constant: a static queue is complete before any constructor of the
// program runs, so a statement from another global constructor never meets an
// unconstructed queue. A queue made without a name is all zero bytes and lands in
// zero-filled memory; the slots are never written by construction or Reset, so a large
// static ring costs no resident memory until it is used.
#pragma once

#include <cstddef>
#include <cstdint>

template <class T, std::uint32_t SIZE>
class Queue {
  static_assert(SIZE >= 2 && (SIZE & (SIZE - 1)) == 0, "Queue SIZE must be a power of two");

 public:
  // A queue without a name of its own is called "undef".
  constexpr Queue() noexcept = default;
  constexpr explicit Queue(const char* name) noexcept {
    for (std::uint32_t i = 0; name && i < sizeof(m_name) - 1 && name[i]; ++i) m_name[i] = name[i];
  }

  static constexpr std::uint32_t Capacity() { return SIZE - 1; }

  // Never fails; returns 1.
  int Push(const T& item) noexcept {
    std::uint32_t next = (m_head + 1) & kMask;
    if (next == m_tail) {
      m_overflowed = 1;
      m_tail = (m_tail + 1) & kMask;
    }
    m_used = 1;
    m_head = next;
    m_data[next] = item;
    return 1;
  }

  // Removes the oldest item into out; 0 when empty.
  int Pop(T* out) noexcept {
    if (Empty()) return 0;
    m_tail = (m_tail + 1) & kMask;
    *out = m_data[m_tail];
    return 1;
  }

  // Copies the oldest item without removing it; 0 when empty.
  int Peek(T* out) const noexcept {
    if (Empty()) return 0;
    *out = m_data[(m_tail + 1) & kMask];
    return 1;
  }

  // Empties the queue by its indices only.
  int Reset() noexcept {
    m_head = 0;
    m_tail = 0;
    m_used = 0;
    return 1;
  }

  bool Empty() const noexcept { return m_head == m_tail; }
  std::uint32_t Count() const noexcept { return (m_head - m_tail) & kMask; }
  // Set by the first push that dropped an item; never cleared.
  bool Overflowed() const noexcept { return m_overflowed != 0; }
  // Set by a push, cleared by Reset.
  bool Used() const noexcept { return m_used != 0; }
  const char* Name() const noexcept { return m_name[0] ? m_name : "undef"; }

  // The slots' storage, so that an empty queue's memory can be handed back to the system:
  // only the items between tail and head are ever read, so the other slots' bytes may be
  // discarded at any time.
  void* Storage() noexcept { return m_data; }
  static constexpr std::size_t StorageSize() { return sizeof(T) * SIZE; }

 private:
  static constexpr std::uint32_t kMask = SIZE - 1;

  std::int32_t m_overflowed = 0;
  std::uint32_t m_head = 0;  // slot of the newest item
  std::uint32_t m_tail = 0;  // slot before the oldest item
  std::uint8_t m_used = 0;
  char m_name[16] = {};
  T m_data[SIZE] = {};
};
