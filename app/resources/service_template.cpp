/*
 * Builds the service page: two machine counters, each with a caption and a value label starting at
 * "0", and two wide buttons, one for turning the roller and one for exercising the pocket arms.
 */
#include "app/resources/resource.h"
#include "app/resources/template_parts.h"

namespace app::resources {

DialogTemplate ServiceTemplate() {
  DialogTemplate t = PageTemplate(324, 247);
  t.items = {
      Label(IDC_STATIC, "Deals dealt in machine life : ", 30, 48, 108, 8),
      Label(IDC_SERVICE_LIFE_COUNT, "0", 150, 48, 66, 8),
      Label(IDC_STATIC, "Deals dealt since last service", 30, 66, 108, 8),
      Label(IDC_SERVICE_SINCE_SERVICE_COUNT, "0", 150, 66, 66, 8),
      PushButton(IDC_SERVICE_TURN_ROLLER, "Turn roller for cleaning", 6, 138, 276, 30),
      PushButton(IDC_SERVICE_EXERCISE, "Exercise pocket arms - please remove cards", 6, 174, 276, 30),
  };
  return t;
}

}  // namespace app::resources
