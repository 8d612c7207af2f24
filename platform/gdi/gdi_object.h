// The table of drawing objects (pens, brushes, fonts, bitmaps, palettes, regions and DCs).
// Handle values are keys of this table and are never reused, so a stale handle fails with
// ERROR_INVALID_HANDLE instead of reaching a newer object. Objects are shared: a DC keeps
// what is selected into it alive even after the handle is deleted.
#pragma once

#include <memory>

#include "platform/gdi/gdi_constants.h"
#include "platform/kernel/handles.h"
#include "platform/types/winerror.h"
#include "platform/types/wintypes.h"

namespace platform::gdi {

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  // OBJ_PEN, OBJ_BRUSH, ... as GetObjectType reports it.
  virtual DWORD Type() const = 0;
  // Fills the platform's description (LOGPEN, BITMAP ...); returns the bytes written, or
  // the size needed when buffer is null; 0 when the object has none.
  virtual int Describe(int size, void* buffer) const;
  // Stock objects and system-colour brushes ignore DeleteObject.
  bool m_permanent = false;
};

void* RegisterObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> LookupObject(const void* handle);
bool UnregisterObject(const void* handle);

// The object behind a handle when it has the wanted type, else null with the last error
// ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> LookupAs(const void* handle) {
  auto object = std::dynamic_pointer_cast<T>(LookupObject(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// Copies a fixed-size description out for Describe.
int DescribeAs(const void* source, int source_size, int size, void* buffer);

}  // namespace platform::gdi
