// Sizes of the window system's own drawing (frames, caption, scroll bars) at 96 DPI,
// shared by the frame code and GetSystemMetrics.
#pragma once

namespace platform::user {

constexpr int kBorderWidth = 1;
constexpr int kDialogFrameWidth = 3;
constexpr int kFrameWidth = 4;
constexpr int kClientEdgeWidth = 2;
constexpr int kStaticEdgeWidth = 1;
constexpr int kCaptionHeight = 20;  // caption bar of a top-level window
constexpr int kCaptionButton = 18;  // close box, SM_CXSIZE
constexpr int kScrollBarSize = 17;
constexpr int kIconSize = 32;
constexpr int kSmallIconSize = 16;
constexpr unsigned kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;
constexpr int kDragDistance = 4;  // movement that starts a drag, SM_CXDRAG
constexpr unsigned kCaretBlinkMs = 530;

}  // namespace platform::user
