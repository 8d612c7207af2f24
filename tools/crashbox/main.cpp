// tavelon-crashbox CAPTION TEXT
// Shows TEXT in a small X11 window titled CAPTION with an error mark and an OK button, and
// exits with 0 once the user has closed it (OK, Enter, Escape or the window's close box).
// Exits with 2 when no display can be opened, so that the caller falls back to standard
// error. A crashed program starts it because its own threads are stopped.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Pixel sizes shared by Measure, Paint and InButton: the gap around and between the parts, the
// side of the square the error mark fills, and the OK button's box.
constexpr int kMargin = 16;
constexpr int kMarkSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

// Splits at every newline and drops every carriage return, so CR LF text gives the same lines as
// LF text; the last piece is always kept, so "a\nb\n" gives "a", "b", "" and an empty text gives
// one empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

// Geometry worked out once by Measure and read by both Paint and InButton, so the drawn button and
// the area that takes clicks always agree.
struct Layout {
  int line_height;
  int text_width;
  int width;
  int height;
  int button_x;
  int button_y;
};

Layout Measure(XFontStruct* font, const std::vector<std::string>& lines) {
  Layout layout{};
  // Two pixels of spacing are added under each line of text.
  layout.line_height = font->ascent + font->descent + 2;
  for (const std::string& line : lines)
    layout.text_width = std::max(layout.text_width, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
  int text_height = layout.line_height * static_cast<int>(lines.size());
  // The window is as wide as margin, mark, margin, text and margin, but never narrower than the
  // button with a margin on each side; text 300 pixels wide gives 48 + 32 + 300 = 380, which beats
  // 112.
  layout.width = std::max(kMargin * 3 + kMarkSize + layout.text_width, kButtonWidth + 2 * kMargin);
  // Three margins (top, between text and button, bottom) plus the taller of the text and the mark
  // plus the button; three lines of 15 pixels give 48 + 45 + 26 = 119.
  layout.height = kMargin * 3 + std::max(text_height, kMarkSize) + kButtonHeight;
  layout.button_x = (layout.width - kButtonWidth) / 2;
  // The button sits centred across the window and one margin above its bottom edge.
  layout.button_y = layout.height - kMargin - kButtonHeight;
  return layout;
}

void Paint(Display* display, Window window, GC gc, XFontStruct* font, const Layout& layout,
           const std::vector<std::string>& lines) {
  int screen = DefaultScreen(display);
  XClearWindow(display, window);
  // The error mark: a red disc with a white cross.
  XColor red{}, exact{};
  XAllocNamedColor(display, DefaultColormap(display, screen), "red3", &red, &exact);
  XSetForeground(display, gc, red.pixel);
  // X arc angles are in 64ths of a degree, so 360 * 64 is a full disc.
  XFillArc(display, window, gc, kMargin, kMargin, kMarkSize, kMarkSize, 0, 360 * 64);
  XSetForeground(display, gc, WhitePixel(display, screen));
  // The cross is drawn 3 pixels thick with round caps, inset 10 pixels from the mark's square; the
  // line width goes back to 1 afterwards so the button outline stays thin.
  XSetLineAttributes(display, gc, 3, LineSolid, CapRound, JoinRound);
  XDrawLine(display, window, gc, kMargin + 10, kMargin + 10, kMargin + kMarkSize - 10, kMargin + kMarkSize - 10);
  XDrawLine(display, window, gc, kMargin + kMarkSize - 10, kMargin + 10, kMargin + 10, kMargin + kMarkSize - 10);
  XSetLineAttributes(display, gc, 1, LineSolid, CapButt, JoinMiter);
  XSetForeground(display, gc, BlackPixel(display, screen));
  int x = kMargin * 2 + kMarkSize;
  // The first baseline is one ascent below the top margin, so the top of the text lines up with
  // the top of the mark.
  int y = kMargin + font->ascent;
  for (const std::string& line : lines) {
    XDrawString(display, window, gc, x, y, line.c_str(), static_cast<int>(line.size()));
    y += layout.line_height;
  }
  XDrawRectangle(display, window, gc, layout.button_x, layout.button_y, kButtonWidth, kButtonHeight);
  const char* ok = "OK";
  int ok_width = XTextWidth(font, ok, 2);
  XDrawString(display, window, gc, layout.button_x + (kButtonWidth - ok_width) / 2,
              layout.button_y + (kButtonHeight + font->ascent - font->descent) / 2, ok, 2);
}

bool InButton(const Layout& layout, int x, int y) {
  // The edges count as inside, matching XDrawRectangle, which covers width + 1 by height + 1
  // pixels.
  return x >= layout.button_x && x <= layout.button_x + kButtonWidth && y >= layout.button_y &&
         y <= layout.button_y + kButtonHeight;
}

bool ClosesBox(XKeyEvent& event) {
  // Index 0 gives the unshifted keysym, so Shift does not change which keys close the box; Space
  // closes it too.
  KeySym key = XLookupKeysym(&event, 0);
  return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
}

}  // namespace

int main(int argc, char** argv) {
  // Missing arguments also give 2, so the caller writes to standard error instead.
  if (argc < 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  XFontStruct* font = XLoadQueryFont(display, "fixed");
  if (!font) {
    XCloseDisplay(display);
    return 2;
  }
  std::vector<std::string> lines = SplitLines(argv[2]);
  Layout layout = Measure(font, lines);
  int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(layout.width),
                                      static_cast<unsigned>(layout.height), 1, BlackPixel(display, screen),
                                      WhitePixel(display, screen));
  XStoreName(display, window, argv[1]);
  // Registering WM_DELETE_WINDOW makes the window manager's close box send a ClientMessage
  // (handled in the loop) rather than cut the connection.
  Atom close_atom = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &close_atom, 1);
  XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetFont(display, gc, font->fid);
  XMapRaised(display, window);
  for (bool open = true; open;) {
    XEvent event;
    XNextEvent(display, &event);
    // An exposure arrives as a series whose last event has count 0; the whole window is repainted
    // once for the series.
    if (event.type == Expose && event.xexpose.count == 0) Paint(display, window, gc, font, layout, lines);
    if (event.type == KeyPress && ClosesBox(event.xkey)) open = false;
    if (event.type == ButtonPress && InButton(layout, event.xbutton.x, event.xbutton.y)) open = false;
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == close_atom) open = false;
  }
  // Reached only after one of the four closing events, which leads to exit code 0.
  XFreeGC(display, gc);
  XFreeFont(display, font);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
