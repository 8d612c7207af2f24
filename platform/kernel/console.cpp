/*
 * Gives the process one console output handle, held in a process-wide record under a lock.
 * AllocConsole attaches a ConsoleObject that writes to standard output when that is a terminal and
 * otherwise to a newly opened /dev/tty; SetConsoleSink attaches one that hands every write to a
 * callback instead. GetStdHandle returns that one handle for both output and error, WriteConsoleA
 * writes through it, and SetConsoleTextAttribute turns colour attributes into ANSI escape
 * sequences for it. Attaching registers the new object as a handle and closes the previous one.
 */
#include "platform/kernel/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/kernel/error_codes.h"

namespace platform::kernel {
namespace {

class ConsoleObject : public KernelObject {
 public:
  ConsoleObject(int fd, bool owns_fd, std::function<void(const std::string&)> capture)
      : m_fd(fd), m_owns_fd(owns_fd), m_capture(std::move(capture)) {}
  ~ConsoleObject() override {
    // Only a descriptor opened here is closed; standard output is left open.
    if (m_owns_fd && m_fd >= 0) ::close(m_fd);
  }

  // A sink receives the whole text in one call; a descriptor is written in a loop that resumes
  // after partial writes and EINTR until all n bytes are out.
  bool Write(const char* text, DWORD n) {
    if (m_capture) {
      m_capture(std::string(text, n));
      return true;
    }
    DWORD done = 0;
    while (done < n) {
      ssize_t put = ::write(m_fd, text + done, n - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        SetLastErrorFromErrno();
        return false;
      }
      done += static_cast<DWORD>(put);
    }
    return true;
  }

  // A sink counts as a terminal, so colour sequences reach it too.
  bool IsTerminal() const { return m_capture || ::isatty(m_fd); }

 private:
  int m_fd;
  bool m_owns_fd;
  std::function<void(const std::string&)> m_capture;
};

struct Console {
  std::mutex lock;
  HANDLE handle = nullptr;
};

Console& TheConsole() {
  // Allocated and never freed, so the record stays usable after static destructors have run.
  static Console* console = new Console;  // the log may write during exit
  return *console;
}

// A null object detaches the console; the old handle is closed outside the lock.
void Attach(std::shared_ptr<ConsoleObject> object) {
  Console& c = TheConsole();
  HANDLE old = nullptr;
  {
    std::lock_guard<std::mutex> hold(c.lock);
    old = c.handle;
    c.handle = object ? Register(std::move(object)) : nullptr;
  }
  if (old) CloseHandle(old);
}

std::shared_ptr<ConsoleObject> LookupConsole(HANDLE handle) {
  auto object = handle ? LookupAs<ConsoleObject>(handle) : nullptr;
  // Both a null handle and one that is not a console end with ERROR_INVALID_HANDLE.
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// Windows colour bits are blue 1, green 2, red 4; ANSI numbers red 1, green 2, blue 4.
int AnsiColour(int bits) { return ((bits & 1) << 2) | (bits & 2) | ((bits & 4) >> 2); }

}  // namespace

// The low nibble is the foreground and the next the background; e.g. 0x1E gives foreground 14,
// i.e. 90 + AnsiColour(6) = 93, and background 1, i.e. 40 + 4 = 44: ESC[0;93;44m.
std::string ConsoleColourSequence(WORD attributes) {
  int fg = attributes & 0x0F;
  int bg = (attributes >> 4) & 0x0F;
  // Grey on black, the default attributes, becomes a plain reset.
  if (fg == 7 && bg == 0) return "\x1b[0m";
  std::string text = std::string("\x1b[0;").append(std::to_string(((fg & 8) ? 90 : 30) + AnsiColour(fg)));
  // A black background is left out, keeping the terminal's own background.
  if (bg) text += ";" + std::to_string(((bg & 8) ? 100 : 40) + AnsiColour(bg));
  return text + "m";
}

void SetConsoleSink(std::function<void(const std::string& bytes)> sink) {
  Attach(sink ? std::make_shared<ConsoleObject>(-1, false, std::move(sink)) : nullptr);
}

}  // namespace platform::kernel

BOOL AllocConsole() {
  auto& c = platform::kernel::TheConsole();
  {
    std::lock_guard<std::mutex> hold(c.lock);
    // A second console is refused while one is attached.
    if (c.handle) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  std::shared_ptr<platform::kernel::ConsoleObject> object;
  if (::isatty(STDOUT_FILENO)) {
    object = std::make_shared<platform::kernel::ConsoleObject>(STDOUT_FILENO, false, nullptr);
  } else {
    int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      platform::kernel::SetLastErrorFromErrno();
      return FALSE;
    }
    object = std::make_shared<platform::kernel::ConsoleObject>(fd, true, nullptr);
  }
  platform::kernel::Attach(std::move(object));
  return TRUE;
}

HANDLE GetStdHandle(DWORD which) {
  // Output and error share the one console handle; any other request gets null.
  if (which != STD_OUTPUT_HANDLE && which != STD_ERROR_HANDLE) return nullptr;
  auto& c = platform::kernel::TheConsole();
  std::lock_guard<std::mutex> hold(c.lock);
  return c.handle;
}

BOOL WriteConsoleA(HANDLE console, const void* text, DWORD n, LPDWORD written, LPVOID) {
  // The count is zeroed first and set to n only after every byte went out.
  if (written) *written = 0;
  auto object = platform::kernel::LookupConsole(console);
  if (!object) return FALSE;
  if (!object->Write(static_cast<const char*>(text), n)) return FALSE;
  if (written) *written = n;
  return TRUE;
}

BOOL SetConsoleTextAttribute(HANDLE console, WORD attributes) {
  auto object = platform::kernel::LookupConsole(console);
  if (!object) return FALSE;
  // Output that is no terminal gets no escape bytes, and the call still succeeds.
  if (!object->IsTerminal()) return TRUE;
  std::string sequence = platform::kernel::ConsoleColourSequence(attributes);
  return object->Write(sequence.data(), static_cast<DWORD>(sequence.size())) ? TRUE : FALSE;
}
