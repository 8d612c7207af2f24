/*
 * Keeps the process's single backend choice behind one mutex. Each function takes the lock, so
 * whichever of Current, UseHeadless or UseX11 runs first fixes the backend, and later calls only
 * report on it.
 */
#include "platform/display/display.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/display/headless_backend.h"
#include "platform/display/x11_backend.h"

namespace platform::display {
namespace {

struct Choice {
  std::mutex mutex;
  std::unique_ptr<Backend> backend;
  bool headless = false;
};

Choice& TheChoice() {
  static Choice* choice = new Choice;  // never destroyed: windows may outlive static destruction
  return *choice;
}

bool HeadlessAsked() {
  const char* value = std::getenv("TAVELON_DISPLAY");
  return value && std::strcmp(value, "headless") == 0;
}

void ChooseHeadless(Choice& choice) {
  choice.backend = std::make_unique<HeadlessBackend>();
  choice.headless = true;
}

}  // namespace

Backend& Current() {
  Choice& choice = TheChoice();
  std::lock_guard<std::mutex> hold(choice.mutex);
  if (choice.backend) return *choice.backend;
  // When x11 cannot be created, backend stays empty and headless is taken, so Current always
  // returns a backend.
  if (!HeadlessAsked()) choice.backend = CreateX11Backend(nullptr);
  if (!choice.backend) ChooseHeadless(choice);
  return *choice.backend;
}

bool UseHeadless() {
  Choice& choice = TheChoice();
  std::lock_guard<std::mutex> hold(choice.mutex);
  // Once a backend is chosen, the result only says whether the existing choice is headless.
  if (choice.backend) return choice.headless;
  ChooseHeadless(choice);
  return true;
}

bool UseX11(const char* display_name) {
  Choice& choice = TheChoice();
  std::lock_guard<std::mutex> hold(choice.mutex);
  if (choice.backend) return !choice.headless;
  // If the display cannot be opened, nothing is chosen. A later Current() then tries x11 again
  // with the default display before it falls back to headless.
  choice.backend = CreateX11Backend(display_name);
  return static_cast<bool>(choice.backend);
}

bool Chosen() {
  Choice& choice = TheChoice();
  std::lock_guard<std::mutex> hold(choice.mutex);
  return static_cast<bool>(choice.backend);
}

bool IsHeadless() {
  Choice& choice = TheChoice();
  std::lock_guard<std::mutex> hold(choice.mutex);
  return choice.backend && choice.headless;
}

}  // namespace platform::display
