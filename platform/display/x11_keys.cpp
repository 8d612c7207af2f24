/*
 * Maps X keysyms to virtual-key codes. Letters, digits, F-keys and keypad digits are computed by
 * arithmetic over their ranges. Every other keysym is found by a linear search of kKeys, and
 * unmatched ones give 0.
 */
#include "platform/display/x11_keys.h"

#include <X11/keysym.h>

namespace platform::display {
namespace {

struct KeyPair {
  unsigned long keysym;
  UINT vk;
};

// Virtual-key codes, with the window system's values.
constexpr KeyPair kKeys[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09},       {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},  {XK_KP_Enter, 0x0D},
    {XK_Shift_L, 0x10},   {XK_Shift_R, 0x10},   {XK_Control_L, 0x11},    {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},
    {XK_Alt_R, 0x12},     {XK_Meta_L, 0x12},    {XK_Meta_R, 0x12},       {XK_Pause, 0x13},    {XK_Caps_Lock, 0x14},
    {XK_Escape, 0x1B},    {XK_space, 0x20},     {XK_Prior, 0x21},        {XK_Next, 0x22},     {XK_End, 0x23},
    {XK_Home, 0x24},      {XK_Left, 0x25},      {XK_Up, 0x26},           {XK_Right, 0x27},    {XK_Down, 0x28},
    {XK_Insert, 0x2D},    {XK_Delete, 0x2E},    {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},   {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F}, {XK_Num_Lock, 0x90},    {XK_semicolon, 0xBA}, {XK_equal, 0xBB},
    {XK_comma, 0xBC},     {XK_minus, 0xBD},     {XK_period, 0xBE},       {XK_slash, 0xBF},    {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC}, {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
    {XK_KP_Home, 0x24},   {XK_KP_End, 0x23},    {XK_KP_Left, 0x25},      {XK_KP_Up, 0x26},    {XK_KP_Right, 0x27},
    {XK_KP_Down, 0x28},   {XK_KP_Prior, 0x21},  {XK_KP_Next, 0x22},      {XK_KP_Insert, 0x2D}, {XK_KP_Delete, 0x2E},
};

}  // namespace

UINT VirtualKeyOf(unsigned long keysym) {
  // Lower-case letters share the upper-case code: XK_c gives 'A' + 2 = 'C'.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<UINT>('A' + (keysym - XK_a));
  // Latin-1 keysyms for capitals and digits equal their ASCII codes, which are also their virtual
  // keys.
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<UINT>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<UINT>(keysym);
  // F1 gives 0x70 and F5 gives 0x70 + 4 = 0x74. Keys past F12 are not in kKeys, so they give 0.
  if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<UINT>(0x70 + (keysym - XK_F1));
  // XK_KP_7 gives 0x60 + 7. The keypad's navigation keysyms (XK_KP_Home and the rest) are in kKeys
  // and share the main keys' codes.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<UINT>(0x60 + (keysym - XK_KP_0));
  // Several keysyms share one code, for example both Shift keys, or Tab and ISO_Left_Tab.
  for (const KeyPair& pair : kKeys) {
    if (pair.keysym == keysym) return pair.vk;
  }
  return 0;
}

}  // namespace platform::display
