// Files for the conversion fuzzers: a private folder, created once, holding the input
// file and the image written from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzfiles {

// Quiets the log and makes the folder; the paths of the input and the image.
const std::string& InputPath();
const std::string& ImagePath();
// Replaces the input file's bytes and removes the last image.
void WriteInput(const std::uint8_t* data, std::size_t size);
// The image's bytes ("" when there is none).
std::string ReadImage();

}  // namespace fuzzfiles
