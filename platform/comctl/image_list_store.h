// The image lists behind the HIMAGELIST handles: pixels kept as COLORREF rows per image,
// with a transparency mask per image when the list was made with ILC_MASK.
#pragma once

#include <vector>

#include "platform/comctl/image_list.h"

namespace platform::user {

struct Image {
  std::vector<COLORREF> pixels;  // cx * cy, row by row
  std::vector<bool> clear;       // cx * cy, true where the mask is transparent; empty without ILC_MASK
};

struct ImageListData {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 0;
  COLORREF background = CLR_NONE;
  std::vector<Image> images;
  bool Masked() const { return (flags & ILC_MASK) != 0; }
};

// The list a handle stands for, null for a destroyed or unknown handle. Valid until the
// handle is destroyed (image lists belong to the user-interface thread).
ImageListData* FindImageList(HIMAGELIST himl);

}  // namespace platform::user
