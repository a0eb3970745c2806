/*
 * Keeps one process-wide ScheduleSettings, built with its defaults on first use and replaced whole
 * by SetScheduleSettings.
 */
#include "core/schedulesettings.h"

namespace nv {
namespace {
ScheduleSettings& Settings() {
  static ScheduleSettings settings;
  return settings;
}
}  // namespace

const ScheduleSettings& GetScheduleSettings() { return Settings(); }
void SetScheduleSettings(const ScheduleSettings& settings) { Settings() = settings; }

}  // namespace nv
