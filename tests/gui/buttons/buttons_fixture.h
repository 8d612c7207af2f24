// Shared by the owner-drawn button tests: a modeless dialog with six plain buttons on the
// headless display, buttons attached to them as FooButtons, a probe that reaches the
// button's drawing and state, rendering into a memory bitmap, bitmap resources, and
// counting of failed assertions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mfcctrls/foobutton/foobutton.h"
#include "platform/afx/afxwin.h"

namespace buttons_test {

constexpr WORD kTemplate = 700;
constexpr int kFirstButton = 1100;
constexpr int kButtons = 6;

// A FooButton whose drawing and inner state the tests reach.
class ProbeButton : public FooButton {
 public:
  using FooButton::DrawItem;
  void SetHovering(bool hovering) { m_bHovering = hovering ? TRUE : FALSE; }
  void SetGradient(bool gradient) { m_bGradient = gradient; }
  bool Hovering() const { return m_bHovering != FALSE; }
  bool DropPressed() const { return m_bDropPressed; }
  bool DefaultStyle() const { return m_bDefaultStyle; }
  // Behaviour flags as a string: frameless, hot, arrow, split, hyperlink, text shown.
  std::string Flags() const;
};

// The dialog the buttons live on; it notes each BN_CLICKED with the clicked button's
// check state at that moment.
class ClickRecorder : public CDialog {
 public:
  struct Click {
    int id;
    bool checked;
  };
  std::vector<Click> clicks;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Pixels of a drawing, 0x00RRGGBB, rows top-down.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Picture& other) const = default;
};

// Item states DrawItem gets.
enum class State { Normal, Hot, Pushed, Checked, Disabled, Focused };
constexpr State kStates[] = {State::Normal, State::Hot, State::Pushed, State::Checked, State::Disabled, State::Focused};

class ButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The dialog, with button i (0-based) attached as a ProbeButton and sized width x height.
  ProbeButton& Attach(int i, int width = 48, int height = 20);
  ProbeButton& Button(int i) { return *m_buttons[static_cast<std::size_t>(i)]; }
  // Destroys every button (the last one frees the shared library).
  void DestroyButtons() {
    for (auto& b : m_buttons) b.reset();
  }
  ClickRecorder& Dialog() { return *m_dialog; }
  // Draws the button as the window system would (background erased, the button's font
  // selected) with the given item state.
  static Picture Render(ProbeButton& button, UINT item_state);
  // Puts the button into a state and draws it.
  static Picture RenderState(ProbeButton& button, State state);
  // Clicks through the headless mouse at a client point of the button (down and up there,
  // or released at a second point) and handles what follows.
  static void ClickAt(CWnd& window, POINT down, POINT up);
  static void ClickAt(CWnd& window, POINT at) { ClickAt(window, at, at); }
  static void Pump();

  // Failed assertions since SetUp.
  static int Assertions();

  std::unique_ptr<ClickRecorder> m_dialog;
  std::vector<std::unique_ptr<ProbeButton>> m_buttons;
};

// A bitmap resource of the given size: the mask colour (magenta) around a blue square with
// a red diagonal, registered under id.
void RegisterTestBitmap(WORD id, int width, int height);

// PNG files of pictures (reference images).
bool WritePng(const std::string& path, const Picture& picture);
bool ReadPng(const std::string& path, Picture* picture);

}  // namespace buttons_test
