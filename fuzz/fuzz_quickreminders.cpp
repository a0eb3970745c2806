// "Norvant.QE0" is read at every start from a folder the user can write: a
// damaged or hostile file must only ever lead to an empty list, never to a
// crash, a hang or an allocation the bytes could not describe. Whatever
// loads must also survive being saved and loaded again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/testing/testplatform.h"
#include "storage/quickreminders.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nv::testing::TestPlatform platform;
  const std::string path = platform.programFolder.Path() + nv::kQuickRemindersFileName;
  platform.files.PutFile(path, std::vector<std::uint8_t>(data, data + size));

  nv::CQuickReminderList list;
  Require(list.Load());
  Require(list.Icons().Count() == list.Count() && list.Count() <= nv::kMaxQuickReminders);

  // A loaded list is saved only by the options; save it here to check the
  // round trip.
  Require(list.Save());
  nv::CQuickReminderList reloaded;
  Require(reloaded.Load());
  Require(reloaded.Reminders() == list.Reminders());
  Require(reloaded.Icons() == list.Icons());
  return 0;
}
