/*
 * Reads termsim's arguments in one pass into a MachineConfig, then checks the combination. At most
 * one transport may be given, and a device root is required unless the transport is a pipe.
 */
#include "tools/termsim/cli/options.h"

namespace termsim {

const char* const kUsage =
    "usage: termsim --device-root DIR [--hid|--bulk|--pipe NAME] [--serial XXXXXXXX]\n"
    "Serves one simulated dealing machine until killed (SIGTERM, SIGINT or SIGHUP).\n"
    "  --device-root DIR  where the fake device tree goes (not needed with --pipe);\n"
    "                     run the program with TAVELON_DEVICE_ROOT=DIR to find the machine\n"
    "  --hid              a HID machine (the default)\n"
    "  --bulk             a bulk machine\n"
    "  --pipe NAME        connect to the program's emulator pipe NAME (tppipe00 to tppipe09)\n"
    "  --serial XXXXXXXX  the machine's serial number, eight hexadecimal digits\n";

bool ParseOptions(const std::vector<std::string>& args, MachineConfig& config, std::string& error) {
  int transports = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Tested before any value is consumed, so "args[++i]" below never reads past the end.
    bool has_value = i + 1 < args.size();
    if (arg == "--hid" || arg == "--bulk") {
      // Every transport flag is counted, so even "--hid --hid" is refused after the loop.
      config.transport = arg == "--hid" ? TransportKind::Hid : TransportKind::Bulk;
      ++transports;
    } else if ((arg == "--pipe" || arg == "--device-root" || arg == "--serial") && !has_value) {
      error = arg + " needs a value";
      return false;
    } else if (arg == "--pipe") {
      config.transport = TransportKind::Pipe;
      config.pipe_name = args[++i];
      ++transports;
    } else if (arg == "--device-root") {
      config.device_root = args[++i];
    } else if (arg == "--serial") {
      // The serial is stored as given; its form is not checked here.
      config.serial = args[++i];
    } else {
      error = "unknown argument \"" + arg + "\"";
      return false;
    }
  }
  if (transports > 1) {
    error = "give only one of --hid, --bulk and --pipe";
    return false;
  }
  // Without a transport flag, the transport config already held decides whether a device root is
  // needed.
  if (config.transport != TransportKind::Pipe && config.device_root.empty()) {
    error = "--device-root DIR is needed for a HID or bulk machine";
    return false;
  }
  return true;
}

}  // namespace termsim
