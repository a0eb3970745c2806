/*
 * Keeps the single process-wide Services record, created empty on first use.
 */
#include "platform/api/services.h"

namespace nv::platform {

Services& Current() {
  static Services services;
  return services;
}

}  // namespace nv::platform
