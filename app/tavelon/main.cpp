// The program: registers its resources, picks the display (the X display named by
// DISPLAY, or the headless one when TAVELON_DISPLAY is "headless") and runs the
// application object.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/application/mero_ctrl_app.h"
#include "app/resources/register_resources.h"
#include "platform/display/display.h"

namespace {

// Constructed before main, as the framework's entry expects.
CMeroCtrlApp theApp;

bool ChooseDisplay() {
  const char* wanted = std::getenv("TAVELON_DISPLAY");
  if (wanted && std::strcmp(wanted, "headless") == 0) return platform::display::UseHeadless();
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "tavelon: no display; set DISPLAY, or TAVELON_DISPLAY=headless\n");
    return false;
  }
  if (!platform::display::UseX11()) {
    std::fprintf(stderr, "tavelon: cannot open the X display \"%s\"\n", display);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  app::resources::RegisterResources();
  if (!ChooseDisplay()) return EXIT_FAILURE;
  return AfxWinMain(argc, argv);
}
