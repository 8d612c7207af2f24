// A window's place as the x11 backend follows it through its events: each case is a run of
// the program's moves and the events that came back, and the places reported on the way.
#include "platform/display/x11_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::display::WindowPlace;

// Reported passes step.parent != kRoot to Reparented, so any parent other than kRoot counts as a
// frame.
constexpr std::uint64_t kRoot = 1;
constexpr std::uint64_t kFrame = 20;

// Move feeds Requested, which reports nothing; Real and Synthetic feed Configured with its flag
// false or true; Reparent feeds Reparented. Each call carries the step's serial.
struct Step {
  enum Kind { Move, Real, Synthetic, Reparent } kind;
  LONG x = 0;
  LONG y = 0;
  unsigned long serial = 0;
  // Only Reparent steps read this.
  std::uint64_t parent = kRoot;  // for Reparent
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<POINT> reported;
};

// Places are rendered as "(x,y)" runs so that a failing case prints both sequences readably.
std::string Text(const std::vector<POINT>& places) {
  std::string text;
  for (POINT p : places) text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return text;
}

std::vector<POINT> Reported(const std::vector<Step>& steps) {
  // Every run starts from the place (10,10).
  WindowPlace place(POINT{10, 10});
  std::vector<POINT> reported;
  for (const Step& step : steps) {
    std::optional<POINT> at;
    POINT xy{step.x, step.y};
    switch (step.kind) {
      case Step::Move: place.Requested(xy, step.serial); break;
      case Step::Real: at = place.Configured(xy, false, step.serial); break;
      case Step::Synthetic: at = place.Configured(xy, true, step.serial); break;
      case Step::Reparent: at = place.Reparented(step.parent != kRoot, xy, step.serial); break;
    }
    // Only the calls that return a place add to the reported list.
    if (at) reported.push_back(*at);
  }
  return reported;
}

TEST(WindowPlaceTest, EachRunReportsThePlacesTheWindowReallyTook) {
  // Each step lists kind, x, y, serial and, for Reparent, the parent; for example, in the fifth
  // case moves with serials 5 and 6 are followed by real events with serials 5 and 6, and only
  // (110,0) is expected.
  const std::vector<Case> cases = {
      {"a move before mapping, its event handled after a frame took the window",
       {{Step::Move, 228, 199, 5}, {Step::Real, 228, 199, 5}, {Step::Reparent, 0, 0, 7, kFrame}},
       {{228, 199}}},
      {"in a frame, the frame's move comes in root coordinates and a resize moves nothing",
       {{Step::Reparent, 0, 0, 3, kFrame}, {Step::Synthetic, 300, 250, 4}, {Step::Real, 0, 0, 5}},
       {{300, 250}}},
      {"a frame with a border: a new place in the frame moves the window by as much",
       {{Step::Reparent, 1, 1, 3, kFrame}, {Step::Synthetic, 101, 101, 4}, {Step::Real, 4, 2, 5}},
       {{101, 101}, {104, 102}}},
      {"given back to the root where the frame held it",
       {{Step::Reparent, 0, 0, 3, kFrame}, {Step::Synthetic, 50, 60, 4}, {Step::Reparent, 50, 60, 5, kRoot}},
       {{50, 60}, {50, 60}}},
      {"events of older moves made before the newest reached the server",
       {{Step::Move, 100, 0, 5}, {Step::Move, 110, 0, 6}, {Step::Real, 100, 0, 5}, {Step::Real, 110, 0, 6}},
       {{110, 0}}},
      {"a window manager's answers to older moves, all sent after the newest",
       {{Step::Move, 100, 0, 5}, {Step::Move, 110, 0, 6}, {Step::Move, 120, 0, 7}, {Step::Synthetic, 100, 0, 8},
        {Step::Synthetic, 110, 0, 8}, {Step::Synthetic, 120, 0, 8}},
       {{120, 0}}},
      {"the window manager puts the window elsewhere than asked",
       {{Step::Move, 1000, 700, 5}, {Step::Synthetic, 999, 700, 6}},
       {{999, 700}}},
      {"a move that brought no event does not hold back the desktop's later moves",
       {{Step::Move, 10, 10, 5}, {Step::Synthetic, 40, 30, 9}, {Step::Synthetic, 10, 10, 12}},
       {{40, 30}, {10, 10}}},
      {"the desktop moved the window before the program's move reached the server",
       {{Step::Move, 70, 80, 6}, {Step::Synthetic, 40, 30, 5}, {Step::Synthetic, 70, 80, 6}},
       {{70, 80}}},
  };
  // The case name is printed with any mismatch.
  for (const Case& c : cases) EXPECT_EQ(Text(Reported(c.steps)), Text(c.reported)) << c.name;
}

}  // namespace
