#include <iterator>

#include "app/resources/register_resources.h"
#include "app/resources/resource.h"

namespace app::resources {

namespace {

struct StringEntry {
  UINT id;
  const char* text;
};

// 9001 to 9009 caption the message box's buttons; 9010 titles a box when the program has
// no name; the rest are the box's other captions and titles.
constexpr StringEntry kStrings[] = {
    {IDP_OLE_INIT_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {IDP_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
    {9001, "OK"},
    {9002, "Cancel"},
    {9003, "&Abort"},
    {9004, "&Retry"},
    {9005, "&Ignore"},
    {9006, "&Yes"},
    {9007, "&No"},
    {9008, "&Try Again"},
    {9009, "&Continue"},
    {9010, "Card Dealer"},
    {9011, "&Help"},
    {9012, "Close"},
    {9013, "Error"},
    {9014, "Warning"},
    {9015, "Information"},
    {9016, "Question"},
};

}  // namespace

const char* ResourceString(UINT id) {
  for (const StringEntry& entry : kStrings)
    if (entry.id == id) return entry.text;
  return nullptr;
}

}  // namespace app::resources
