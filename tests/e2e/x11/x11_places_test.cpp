// Where the x11 backend says its windows stand, against a private Xvfb: with this test in
// the window manager's place, putting a window in a frame at the moments that show a fault,
// and under openbox, which frames windows as the usual desktops do.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/x11_backend.h"
#include "window_tree.h"
#include "xvfb_session.h"

namespace {

using platform::display::Backend;
using platform::display::NativeWindow;

// What the backend reports: the places of its window, and each close request, which the
// test sends after its other events as a mark that those were handled.
class Recorder final : public platform::display::InputSink {
 public:
  void MouseMove(POINT) override {}
  void MouseButtonEvent(platform::display::MouseButton, bool, POINT) override {}
  void MouseWheel(int, POINT) override {}
  void Key(UINT, bool, unsigned) override {}
  void CloseRequested(NativeWindow) override { ++marks; }
  void FocusChanged(NativeWindow, bool) override {}
  void KeysHeld(const std::vector<UINT>&) override {}
  void Moved(NativeWindow, POINT at) override { places.push_back(at); }
  void Exposed(NativeWindow, const RECT&) override {}
  void MinimizedChanged(NativeWindow, bool minimized) override { minimizes.push_back(minimized); }

  std::vector<POINT> places;
  std::vector<bool> minimizes;
  int marks = 0;
};

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

template <typename Condition>
bool WaitFor(Condition done, int ms = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class X11PlacesTest : public ::testing::Test {
 protected:
  virtual e2e::WindowManager Manager() const = 0;

  void SetUp() override {
    std::string skip;
    if (!m_session.Start(&skip, Manager())) GTEST_SKIP() << skip;
    // The backend first: it readies Xlib for threads before any other connection opens.
    m_backend = platform::display::CreateX11Backend(m_session.Display().c_str());
    ASSERT_NE(m_backend, nullptr);
    m_display = XOpenDisplay(m_session.Display().c_str());
    ASSERT_NE(m_display, nullptr);
    m_backend->SetInputSink(&m_recorder);
  }

  void TearDown() override {
    m_backend.reset();
    if (m_display) XCloseDisplay(m_display);
  }

  NativeWindow Create(RECT rect) {
    platform::display::TopLevelInfo info;
    info.rect = rect;
    info.title = "Box";
    return m_backend->CreateTopLevel(info);
  }

  // Where the server shows the window now.
  POINT Shown(NativeWindow window) {
    int x = -1;
    int y = -1;
    Window child = 0;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return POINT{x, y};
  }

  // Lets the backend handle every event the server made for it so far.
  void HandleEverything(NativeWindow window) {
    XEvent mark{};
    mark.xclient.type = ClientMessage;
    mark.xclient.window = window;
    mark.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    mark.xclient.format = 32;
    mark.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    XSendEvent(m_display, window, False, NoEventMask, &mark);
    XSync(m_display, False);
    int marks = m_recorder.marks + 1;
    ASSERT_TRUE(WaitFor([&] {
      m_backend->Pump();
      return m_recorder.marks == marks;
    }));
  }

  e2e::XvfbSession m_session;
  Display* m_display = nullptr;
  std::unique_ptr<Backend> m_backend;
  Recorder m_recorder;
};

// No window manager runs: the test frames the window itself.
class X11PlacesInFrameTest : public X11PlacesTest {
 protected:
  e2e::WindowManager Manager() const override { return e2e::WindowManager::Unmanaged; }
};

class X11PlacesUnderOpenboxTest : public X11PlacesTest {
 protected:
  e2e::WindowManager Manager() const override { return e2e::WindowManager::Openbox; }
};

// The program centres a box before it maps it. The event of that move is handled only after
// a window manager has put the box in a frame that still stands at 0,0 and that it then
// places where the box asked to be, without an event, as the box did not move: the box
// stands where it was moved, and a click on it lands on it.
TEST_F(X11PlacesInFrameTest, AMoveBeforeMappingKeepsItsPlaceWhenAFrameTakesTheWindowBeforeItsEvent) {
  NativeWindow box = Create(RECT{10, 10, 210, 110});
  ASSERT_NE(box, 0u);
  m_backend->MoveTopLevel(box, RECT{228, 199, 428, 299});
  ASSERT_TRUE(WaitFor([&] { return Same(Shown(box), POINT{228, 199}); })) << "the server moved the box";

  Window root = DefaultRootWindow(m_display);
  Window frame = XCreateSimpleWindow(m_display, root, 0, 0, 200, 100, 0, 0, 0);
  XReparentWindow(m_display, box, frame, 0, 0);
  XSync(m_display, False);
  HandleEverything(box);
  XMoveWindow(m_display, frame, 228, 199);
  XSync(m_display, False);
  ASSERT_FALSE(m_recorder.places.empty());
  EXPECT_TRUE(Same(m_recorder.places.back(), POINT{228, 199}))
      << "at " << m_recorder.places.back().x << "," << m_recorder.places.back().y;

  // The frame's moves come as synthetic events in root coordinates; a real event gives
  // the place in the frame, where the box did not move.
  XMoveWindow(m_display, frame, 300, 250);
  XEvent moved{};
  moved.xconfigure.type = ConfigureNotify;
  moved.xconfigure.event = box;
  moved.xconfigure.window = box;
  moved.xconfigure.x = 300;
  moved.xconfigure.y = 250;
  moved.xconfigure.width = 200;
  moved.xconfigure.height = 100;
  XSendEvent(m_display, box, False, StructureNotifyMask, &moved);
  XResizeWindow(m_display, box, 210, 110);
  XSync(m_display, False);
  HandleEverything(box);
  EXPECT_TRUE(Same(m_recorder.places.back(), POINT{300, 250}));
  EXPECT_TRUE(Same(m_recorder.places.back(), Shown(box)));

  // Given back to the root, the box stands where the frame held it.
  XReparentWindow(m_display, box, root, 300, 250);
  XDestroyWindow(m_display, frame);
  XSync(m_display, False);
  HandleEverything(box);
  EXPECT_TRUE(Same(m_recorder.places.back(), POINT{300, 250}));
  m_backend->DestroyTopLevel(box);
}

// A window manager that starts while the program's window is shown takes the window into
// its frame, and gives it back to the root as it ends: the server unmaps the window each
// time, which is no iconifying.
TEST_F(X11PlacesInFrameTest, AShownWindowTakenIntoAFrameAndBackIsNeverMinimised) {
  NativeWindow box = Create(RECT{10, 10, 210, 110});
  ASSERT_NE(box, 0u);
  m_backend->ShowTopLevel(box, true);
  ASSERT_TRUE(WaitFor([&] { return e2e::Viewable(m_display, box); }));
  HandleEverything(box);

  Window root = DefaultRootWindow(m_display);
  Window frame = XCreateSimpleWindow(m_display, root, 10, 10, 200, 100, 0, 0, 0);
  XReparentWindow(m_display, box, frame, 0, 0);
  XMapWindow(m_display, frame);
  XSync(m_display, False);
  HandleEverything(box);
  XReparentWindow(m_display, box, root, 10, 10);
  XDestroyWindow(m_display, frame);
  XSync(m_display, False);
  HandleEverything(box);
  EXPECT_TRUE(m_recorder.minimizes.empty()) << m_recorder.minimizes.size() << " changes reported";
  m_backend->DestroyTopLevel(box);
}

// Under a window manager that frames the box: it stands where the program put it before
// mapping it, and moves made one after the other report no place but the last, so an
// event for an older move never takes the box back from a newer one.
TEST_F(X11PlacesUnderOpenboxTest, AFramedWindowStandsWhereTheProgramPutItLast) {
  NativeWindow box = Create(RECT{10, 10, 210, 110});
  ASSERT_NE(box, 0u);
  m_backend->MoveTopLevel(box, RECT{228, 199, 428, 299});
  m_backend->ShowTopLevel(box, true);
  Window root = DefaultRootWindow(m_display);
  ASSERT_TRUE(WaitFor([&] { return e2e::ParentOf(m_display, box) != root && e2e::Viewable(m_display, box); }))
      << "openbox framed the box";
  HandleEverything(box);
  ASSERT_FALSE(m_recorder.places.empty());
  EXPECT_TRUE(Same(m_recorder.places.back(), POINT{228, 199}));
  EXPECT_TRUE(Same(Shown(box), POINT{228, 199}));

  m_recorder.places.clear();
  for (int x : {100, 110, 120, 130, 140}) m_backend->MoveTopLevel(box, RECT{x, 100, x + 200, 200});
  ASSERT_TRUE(WaitFor([&] { return Same(Shown(box), POINT{140, 100}); }));
  HandleEverything(box);
  for (POINT at : m_recorder.places) EXPECT_TRUE(Same(at, POINT{140, 100})) << "reported " << at.x << "," << at.y;
  m_backend->DestroyTopLevel(box);
}

}  // namespace
