/*
 * Keeps one private temporary folder per process, made when either path is first asked for,
 * holding the input file and the image a conversion writes from it. WriteInput deletes the last
 * image, so ReadImage gives an empty string when a conversion writes none.
 */
#include "fuzz_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/log/log.h"

namespace fuzzfiles {
namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    // Quieted here, once, so the log is silent before any conversion runs.
    LogSetFlags(0x20, 0x20 | 0x1);  // no console, no trace ring
    std::string pattern = (std::filesystem::temp_directory_path() / "firmware-fuzz-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so pattern becomes the folder's own path.
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace

const std::string& InputPath() {
  static const std::string path = Folder() + "/input.bin";
  return path;
}

const std::string& ImagePath() {
  static const std::string path = Folder() + "/image.bin";
  return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(InputPath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                         static_cast<std::streamsize>(size));
  std::remove(ImagePath().c_str());
}

std::string ReadImage() {
  std::ifstream in(ImagePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzzfiles
