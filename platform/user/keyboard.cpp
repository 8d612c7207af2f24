// Key state and the characters keys give (TranslateMessage): the backend's own character
// when it reported one, else a US keyboard layout.
#include <cstring>

#include "platform/user/api_input.h"
#include "platform/user/input_state.h"
#include "platform/user/internal.h"
#include "platform/user/thread_queue.h"
#include "platform/user/winuser_messages.h"

namespace platform::user {
namespace {

// One punctuation key of a US keyboard with its plain and shifted character.
struct OemKey {
  UINT vk;
  char plain;
  char shifted;
};

constexpr OemKey kOemKeys[] = {{VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                               {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                               {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},
                               {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'}};

// Letters are upper case when exactly one of shift and caps lock holds ('A' with both gives 'a').
// Shifted digits index the symbol string ('1' gives '!'). Numpad digits ignore shift; 0 means no
// character.
unsigned UsLayout(UINT vk, bool shift, bool caps) {
  if (vk >= 'A' && vk <= 'Z') return (shift != caps) ? vk : vk + ('a' - 'A');
  if (vk >= '0' && vk <= '9') return shift ? static_cast<unsigned char>(")!@#$%^&*("[vk - '0']) : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
  for (const OemKey& key : kOemKeys) {
    if (key.vk == vk) return static_cast<unsigned char>(shift ? key.shifted : key.plain);
  }
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return 0;
  }
}

}  // namespace

unsigned KeyChar(UINT vk, LPARAM lparam, const std::array<BYTE, 256>& state) {
  bool shift = state[VK_SHIFT] & 0x80;
  bool control = state[VK_CONTROL] & 0x80;
  bool alt = state[VK_MENU] & 0x80;
  bool caps = state[VK_CAPITAL] & 0x01;
  // Control without Alt wins over the reported character; other keys then give nothing.
  if (control && !alt) {
    // Control with a letter gives the control characters 1..26 (Ctrl+C = 3, Ctrl+V = 22).
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    if (vk == VK_OEM_4) return 27;
    if (vk == VK_OEM_5) return 28;
    if (vk == VK_OEM_6) return 29;
    if (vk == VK_RETURN) return '\n';
    if (vk == VK_BACK) return 127;
    if (vk == VK_SPACE) return ' ';
    return 0;
  }
  // A nonzero character from the backend wins over the US layout.
  unsigned reported = static_cast<unsigned>((lparam >> 16) & 0xFF);
  if (reported) return reported;
  return UsLayout(vk, shift, caps);
}

}  // namespace platform::user

using namespace platform::user;

// The calling thread's key state: held becomes 0x8000 and the toggle bit stays bit 0, so 0x81
// gives 0x8001, a negative SHORT.
SHORT GetKeyState(int vk) {
  BYTE state = ThreadQueue::Current()->key_state[static_cast<unsigned>(vk) & 0xFF];
  return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

// The process-wide state, reporting only whether the key is held; the toggle is dropped.
SHORT GetAsyncKeyState(int vk) {
  BYTE state = AsyncKeys()[static_cast<unsigned>(vk) & 0xFF];
  return static_cast<SHORT>((state & 0x80) ? 0x8000 : 0);
}
