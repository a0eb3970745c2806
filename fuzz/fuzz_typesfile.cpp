// "Norvant.TP0" is read at every start from a folder the user can write: a
// damaged or hostile file must only ever lead to the predefined catalogue,
// never to a crash, a hang or an allocation the bytes could not describe.
// Whatever loads must also survive being saved and loaded again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/testing/testplatform.h"
#include "storage/eventtypes.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nv::testing::TestPlatform platform;
  const std::string path = platform.programFolder.Path() + nv::kTypesFileName;
  platform.files.PutFile(path, std::vector<std::uint8_t>(data, data + size));

  nv::CEventTypeList list;
  Require(list.Load());
  Require(list.SmallIcons().Count() == list.Count() && list.LargeIcons().Count() == list.Count());
  Require(list.Count() == 0 ? list.DefaultIndex() == -1 : list.Get(list.DefaultIndex()).Has(nv::kTypeFlagDefault));
  // A loaded catalogue is saved only by the options; save it here to check
  // the round trip.
  Require(list.Save());
  nv::CEventTypeList reloaded;
  Require(reloaded.Load());
  Require(reloaded.WorkingCopy().types == list.WorkingCopy().types);
  Require(reloaded.Filters() == list.Filters());
  Require(reloaded.SmallIcons() == list.SmallIcons() && reloaded.LargeIcons() == list.LargeIcons());
  for (const nv::EventFilter& filter : reloaded.Filters()) {
    reloaded.SetCurrentFilter(filter.name);
    Require(reloaded.FilterInForce() == !filter.name.empty());
  }
  return 0;
}
