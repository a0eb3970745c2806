/*
 * Keeps the catalogue of event types (each paired with a small and a large icon) and the named
 * filters over them. It is loaded from the types file in the program folder; when that file is
 * missing or cannot be parsed, the predefined rows are used and saved instead. The file is a
 * catalogue header holding the version, type count and filter count, followed by the small icons,
 * the large icons, the types and, from version 3, the filters. CEventTypeList owns one
 * EventTypeCatalogue and passes every replacement through Adopt, which settles the default type
 * and reapplies the current filter by name. The undefined type's colour, sound and pause live in
 * the settings store and are clamped when read.
 */
#include "storage/eventtypes.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "core/event.h"
#include "core/transferstream.h"
#include "platform/api/services.h"
#include "storage/cataloguefile.h"
#include "storage/liberror.h"
#include "storage/libraryreports.h"

namespace nv {
namespace {

constexpr const char* kFileMagic = "NORVANTISTYPES";
// Byte offsets inside the 512-byte header. The parser takes its filter count from the stream, so
// the number at kFilterCountOffset is written but never read back.
constexpr std::size_t kVersionOffset = 15;
constexpr std::size_t kTypeCountOffset = 39;
constexpr std::size_t kFilterCountOffset = 43;
// Version 1 has no display attributes; version 2 adds them; version 3 adds
// the filters.
constexpr std::uint32_t kFirstVersion = 1;
constexpr std::uint32_t kVersionWithAttributes = 2;
constexpr std::uint32_t kVersionWithFilters = 3;
// Loading accepts versions 1 to 3, and saving always writes 3, so an older file is upgraded the
// next time the catalogue is saved.
constexpr std::uint32_t kWrittenVersion = 3;

// Every type record starts with this word. ReadType fails the format on any other value, which
// catches a stream that has drifted out of step.
constexpr std::uint32_t kTypeMagic = 0x78654321;
// Zero padding written after each type and skipped on read; WriteType and ReadAttributes must
// agree on its size.
constexpr std::size_t kTypeReservedBytes = 56;
// The smallest stored filter: show-accepted, an empty name, a zero count.
constexpr std::size_t kMinFilterBytes = 4 + 1 + 4;

// The undefined type in the settings store.
constexpr const char* kUndefinedSection = "Undefined Type";
constexpr const char* kUndefinedColour = "Color";
constexpr const char* kUndefinedSound = "Sound";
constexpr const char* kUndefinedRepeatPause = "Repeat Pause";
constexpr const char* kUndefinedSoundFile = "Sound File";
// What the sound and pause pickers can produce; a hand-edited store may
// hold anything.
constexpr std::uint32_t kMaxSoundKind = 2;
// ClampedPause caps minutes at this value and seconds at kMaxPauseSeconds.
constexpr std::uint32_t kMaxPauseMinutes = 99;
constexpr std::uint32_t kMaxPauseSeconds = 59;

constexpr const char* kRestoreQuestion =
    "The deleted predefined types will be restored.\nThe custom and modified types will be kept.";

constexpr const char* kRemoveFilteringText = "&Remove Filtering";

// One row of the predefined catalogue. A null sound file means no sound, an
// empty one the default beep.
struct PredefinedRow {
  const char* name;
  std::uint32_t flags;
  std::uint32_t typeColour;
  TimeSetting duration;
  TimeSetting advance;
  std::uint32_t textColour;
  std::uint32_t backgroundColour;
  // Appended to the program folder and the sounds folder name to form the type's sound path.
  const char* soundFile;
};

constexpr TimeSetting k5Minutes = MakeTimeSetting(kUnitMinutes, 5);
constexpr TimeSetting k10Minutes = MakeTimeSetting(kUnitMinutes, 10);
constexpr TimeSetting k30Minutes = MakeTimeSetting(kUnitMinutes, 30);
constexpr TimeSetting k1Hour = MakeTimeSetting(kUnitHours, 1);
constexpr TimeSetting k1Day = MakeTimeSetting(kUnitDays, 1);

// Colours are the pairs for screens of more than 256 colours; no Linux
// desktop runs with fewer.
constexpr std::array<PredefinedRow, 11> kPredefinedRows = {{
    {"Alarm", 0x22, 0x6F6FE0, k30Minutes, 0, 0xB0EFFF, 0x6F6FE0, "Alarm.wav"},
    {"Anniversary", 0x0A, 0x000080, k1Day, k1Day, 0x000080, 0x438CDE, "Title.wav"},
    {"Appointment", 0x02, 0x800000, k30Minutes, k5Minutes, 0x800000, 0x77C092, "Notify.wav"},
    {"Birthday", 0x1A, 0xFF00FF, k1Day, k1Day, 0xFFFFFF, 0xFF80FF, "Fanfare3.wav"},
    {"Phone Call", 0x02, 0x0000FF, k30Minutes, k5Minutes, 0x0000FF, 0xBCFFFF, "Phone.wav"},
    {"Holiday", 0x0A, 0x000080, k1Day, k10Minutes, 0x000080, 0x438CDE, "Title.wav"},
    {"Internet", 0x02, 0x808040, k30Minutes, k5Minutes, 0x808040, 0xC0DCC0, nullptr},
    {"Meeting", 0x02, 0x800000, k30Minutes, k10Minutes, 0x800000, 0x77C092, "Tinkle.wav"},
    {"Payment", 0x02, 0x408000, k30Minutes, k1Day, 0x008000, 0x34D4E0, "Alert.wav"},
    {"Travel", 0x02, 0xFF0000, k30Minutes, k1Day, 0xFF0000, 0xE0E0E0, "Reville.wav"},
    {"TV program", 0x02, 0xFF8000, k1Hour, k5Minutes, 0xB0EFFF, 0xFF9A66, ""},
}};

// Empty when the platform offers no program-folder service; TypesFilePath turns that into an empty
// path, which Load and Save treat as failure.
std::string ProgramFolder() {
  const platform::ProgramFolder* folder = platform::Current().programFolder;
  return folder == nullptr ? std::string() : folder->Path();
}

CEventType PredefinedType(const PredefinedRow& row) {
  CEventType type;
  type.flags = row.flags;
  type.typeColour = row.typeColour;
  type.duration = row.duration;
  type.advance = row.advance;
  type.name = row.name;
  type.textColour = row.textColour;
  type.backgroundColour = row.backgroundColour;
  if (row.soundFile == nullptr) {
    type.soundWord = kSoundNone;
  } else if (*row.soundFile == '\0') {
    type.soundWord = kSoundBeep;
  } else {
    type.soundWord = kSoundFile;
    type.soundFile = ProgramFolder() + kSoundsFolderName + row.soundFile;
  }
  return type;
}

bool AppendPredefined(EventTypeCatalogue& catalogue, int row, std::uint32_t dropFlags) {
  CEventType type = PredefinedType(kPredefinedRows[static_cast<std::size_t>(row)]);
  // Lets a restore strip flags from a row, for example the default mark when the target catalogue
  // already has a default type.
  type.flags &= ~dropFlags;
  // Append keeps the type and its two icons together: on false the catalogue is unchanged.
  return catalogue.Append(type, PredefinedTypeIconAt(row, IconList::kSmall),
                          PredefinedTypeIconAt(row, IconList::kLarge));
}

// Only A to Z are folded. Other bytes, including non-ASCII letters, must match exactly.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Invariant 3: the first type marked default keeps the mark, later ones lose
// it, and an unmarked catalogue gives it to its first type.
int SettleDefault(std::vector<CEventType>& types) {
  // Example: if types 2 and 5 carry the mark, 5 loses it and 2 is returned; if none of three types
  // carries it, type 0 gains it. An empty list returns -1.
  int found = -1;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (!types[i].Has(kTypeFlagDefault)) continue;
    if (found < 0) {
      found = static_cast<int>(i);
    } else {
      types[i].flags &= ~kTypeFlagDefault;
    }
  }
  if (found < 0 && !types.empty()) {
    types.front().flags |= kTypeFlagDefault;
    found = 0;
  }
  return found;
}

bool FitsInvariants(const EventTypeCatalogue& catalogue) {
  // The catalogue may hold at most kMaxEventTypes types, and each icon list must be exactly as
  // long as the type list.
  return catalogue.Count() <= kMaxEventTypes && catalogue.smallIcons.Count() == catalogue.Count() &&
         catalogue.largeIcons.Count() == catalogue.Count();
}

std::uint32_t ClampedSoundWord(std::uint32_t stored) {
  // The low half is the sound kind, capped at 2, and any non-zero high half becomes a single
  // repeat bit. Example: 0x00050007 becomes 0x00010002.
  const std::uint32_t kind = std::min(stored & 0xFFFF, kMaxSoundKind);
  const std::uint32_t repeats = (stored >> 16) != 0 ? 1 : 0;
  return repeats << 16 | kind;
}

std::uint32_t ClampedPause(std::uint32_t stored) {
  // The high half holds minutes and the low half seconds. Example: 0x00C8003C (200 minutes, 60
  // seconds) becomes 0x0063003B (99 minutes, 59 seconds). A pause of zero falls back to the
  // default.
  const std::uint32_t minutes = std::min(stored >> 16, kMaxPauseMinutes);
  const std::uint32_t seconds = std::min(stored & 0xFFFF, kMaxPauseSeconds);
  if (minutes == 0 && seconds == 0) return UndefinedEventType::kDefaultRepeatPause;
  return minutes << 16 | seconds;
}

// ---- The file ----

void WriteType(TransferWriter& out, const CEventType& type) {
  // The field order must match ReadType followed by ReadAttributes byte for byte, or every later
  // type and the filters will misparse.
  out.U32(kTypeMagic);
  // Flags that are cleared on load are never stored, so a saved catalogue reads back identically.
  out.U32(type.flags & ~kTypeFlagClearedOnLoad);
  out.U32(type.typeColour);
  out.U32(type.duration);
  out.U32(type.advance);
  out.U32(type.soundWord);
  out.String(type.name);
  out.String(type.soundFile);
  out.U32(type.textColour);
  out.U32(type.backgroundColour);
  for (std::uint8_t byte : type.font.ToBytes()) out.U8(byte);
  out.U32(type.defaultTime);
  out.U32(type.repeatPause);
  for (std::size_t i = 0; i < kTypeReservedBytes; ++i) out.U8(0);
}

bool ReadAttributes(TransferReader& in, CEventType& type) {
  std::array<std::uint8_t, FontRecord::kSize> font{};
  if (!in.U32(&type.textColour) || !in.U32(&type.backgroundColour)) return false;
  for (std::uint8_t& byte : font) {
    if (!in.U8(&byte)) return false;
  }
  type.font = FontRecord::FromBytes(font);
  if (!in.U32(&type.defaultTime) || !in.U32(&type.repeatPause)) return false;
  std::uint8_t reserved = 0;
  for (std::size_t i = 0; i < kTypeReservedBytes; ++i) {
    if (!in.U8(&reserved)) return false;
  }
  // A zero pause, as left by an older writer, is replaced by the default pause.
  if (type.repeatPause == 0) type.repeatPause = CEventType::kDefaultRepeatPause;
  return true;
}

bool ReadType(TransferReader& in, std::uint32_t version, CEventType* type) {
  *type = CEventType();
  std::uint32_t magic = 0;
  if (!in.U32(&magic)) return false;
  if (magic != kTypeMagic) {
    in.FailFormat();
    return false;
  }
  if (!in.U32(&type->flags) || !in.U32(&type->typeColour) || !in.U32(&type->duration) ||
      !in.U32(&type->advance) || !in.U32(&type->soundWord) || !in.String(&type->name) ||
      !in.String(&type->soundFile)) {
    return false;
  }
  type->flags &= ~kTypeFlagClearedOnLoad;
  // Version 1 records end after the sound file; only later versions carry the display attributes.
  return version < kVersionWithAttributes || ReadAttributes(in, *type);
}

void WriteFilter(TransferWriter& out, const EventFilter& filter) {
  out.U32(filter.showAccepted ? 1 : 0);
  out.String(filter.name);
  out.U32(static_cast<std::uint32_t>(filter.typeNames.size()));
  for (const std::string& name : filter.typeNames) out.String(name);
}

bool ReadFilter(TransferReader& in, EventFilter* filter) {
  std::uint32_t showAccepted = 0;
  std::uint32_t count = 0;
  if (!in.U32(&showAccepted) || !in.String(&filter->name) || !in.U32(&count)) return false;
  filter->showAccepted = showAccepted != 0;
  // Every name takes at least its one-byte length prefix.
  if (count > in.Remaining()) {
    in.FailFormat();
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name;
    if (!in.String(&name)) return false;
    filter->typeNames.push_back(std::move(name));
  }
  return true;
}

bool ReadFilters(TransferReader& in, std::vector<EventFilter>* filters) {
  std::uint32_t count = 0;
  if (!in.U32(&count)) return false;
  // Each filter needs at least kMinFilterBytes (9). Example: with 90 bytes left, more than 10
  // filters is rejected as a format error.
  if (count > in.Remaining() / kMinFilterBytes) {
    in.FailFormat();
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    EventFilter filter;
    if (!ReadFilter(in, &filter)) return false;
    filters->push_back(std::move(filter));
  }
  return true;
}

// Parses a whole types file into `catalogue` (types, icons, filters). False
// on any defect; the caller then discards what was read.
bool ParseTypesFile(std::span<const std::uint8_t> bytes, EventTypeCatalogue* catalogue) {
  // A true result guarantees a full 512-byte header, so the number reads and the subspan below
  // stay in bounds.
  if (!HasCatalogueHeader(bytes, kFileMagic)) return false;
  const std::uint32_t version = CatalogueHeaderNumber(bytes, kVersionOffset);
  const std::uint32_t count = CatalogueHeaderNumber(bytes, kTypeCountOffset);
  if (version < kFirstVersion || version > kWrittenVersion) return false;

  TransferReader in(bytes.subspan(kCatalogueHeaderSize));
  if (!catalogue->smallIcons.Read(in) || !catalogue->largeIcons.Read(in)) return false;
  // The header's type count must be within the limit and must equal both icon counts, which keeps
  // the list sizes in step from the moment of loading.
  if (count > static_cast<std::uint32_t>(kMaxEventTypes) ||
      static_cast<int>(count) != catalogue->smallIcons.Count() ||
      static_cast<int>(count) != catalogue->largeIcons.Count()) {
    return false;
  }
  // The types are sized up front and filled in place; any failure abandons the whole catalogue.
  catalogue->types.resize(count);
  for (CEventType& type : catalogue->types) {
    if (!ReadType(in, version, &type)) return false;
  }
  // Files older than version 3 carry no filters and load with an empty filter list. Bytes after
  // the last filter are not checked.
  return version < kVersionWithFilters || ReadFilters(in, &catalogue->filters);
}

std::string TypesFilePath() {
  const std::string folder = ProgramFolder();
  return folder.empty() ? std::string() : folder + kTypesFileName;
}

}  // namespace

bool SameTypeName(const std::string& a, const std::string& b) {
  // Names of different lengths never match; otherwise the comparison is byte by byte with ASCII
  // letters folded.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// ---- UndefinedEventType ----

UndefinedEventType UndefinedEventType::FromSettings() {
  UndefinedEventType undefinedType;
  const platform::SettingsStore* settings = platform::Current().settings;
  // Without a settings store the built-in defaults are used.
  if (settings == nullptr) return undefinedType;
  // Reads a signed integer and reinterprets it as unsigned. Sound and pause are clamped
  // afterwards, but the colour is taken as stored.
  const auto read = [&](const char* name, std::uint32_t fallback) {
    return static_cast<std::uint32_t>(settings->Int(kUndefinedSection, name, static_cast<std::int32_t>(fallback)));
  };
  undefinedType.colour = read(kUndefinedColour, kDefaultColour);
  undefinedType.soundWord = ClampedSoundWord(read(kUndefinedSound, kDefaultSoundWord));
  undefinedType.repeatPause = ClampedPause(read(kUndefinedRepeatPause, kDefaultRepeatPause));
  undefinedType.soundFile = settings->String(kUndefinedSection, kUndefinedSoundFile, "");
  return undefinedType;
}

// Stored as signed integers, which FromSettings reinterprets when reading them back.
void UndefinedEventType::ToSettings() const {
  platform::SettingsStore* settings = platform::Current().settings;
  if (settings == nullptr) return;
  settings->SetInt(kUndefinedSection, kUndefinedColour, static_cast<std::int32_t>(colour));
  settings->SetInt(kUndefinedSection, kUndefinedSound, static_cast<std::int32_t>(soundWord));
  settings->SetInt(kUndefinedSection, kUndefinedRepeatPause, static_cast<std::int32_t>(repeatPause));
  settings->SetString(kUndefinedSection, kUndefinedSoundFile, soundFile);
}

// ---- EventTypeCatalogue ----

int EventTypeCatalogue::FindByName(const std::string& name) const {
  for (std::size_t i = 0; i < types.size(); ++i) {
    // Returns the first case-insensitive match; -1 when there is none.
    if (SameTypeName(types[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

bool EventTypeCatalogue::Append(const CEventType& type, const Icon& small, const Icon& large) {
  // The small icon, the large icon and the type are added in that order. A failure at any step
  // removes whatever the earlier steps added, so the three lists never differ in length.
  if (!smallIcons.Add(small)) return false;
  if (!largeIcons.Add(large)) {
    smallIcons.Remove(smallIcons.Count() - 1);
    return false;
  }
  try {
    types.push_back(type);
  } catch (const std::bad_alloc&) {
    smallIcons.Remove(smallIcons.Count() - 1);
    largeIcons.Remove(largeIcons.Count() - 1);
    return false;
  }
  return true;
}

void EventTypeCatalogue::Delete(int position) {
  // Out-of-range positions are ignored.
  if (position < 0 || position >= Count()) return;
  // The name is copied before the erase, because a reference into the vector would dangle once the
  // element is removed.
  const std::string name = types[static_cast<std::size_t>(position)].name;
  types.erase(types.begin() + position);
  smallIcons.Remove(position);
  largeIcons.Remove(position);
  // Every filter drops the deleted name, compared case-insensitively.
  for (EventFilter& filter : filters) {
    std::erase_if(filter.typeNames, [&](const std::string& typeName) { return SameTypeName(typeName, name); });
  }
}

EventTypeCatalogue PredefinedCatalogue() {
  EventTypeCatalogue catalogue;
  for (int row = 0; row < static_cast<int>(kPredefinedRows.size()); ++row) {
    // Stops at the first append that fails, so the result can be a partial catalogue.
    if (!AppendPredefined(catalogue, row, 0)) break;
  }
  return catalogue;
}

// ---- CEventTypeList ----

CEventTypeList::CEventTypeList() = default;

const Icon& CEventTypeList::UndefinedIcon(int size) const {
  // Any size other than kLarge yields the small icon.
  return size == IconList::kLarge ? undefinedLarge_ : undefinedSmall_;
}

void CEventTypeList::Adopt(EventTypeCatalogue catalogue) {
  catalogue_ = std::move(catalogue);
  defaultIndex_ = SettleDefault(catalogue_.types);
  // Reapplying the current filter name sets the passes flags on the new types. If the filter no
  // longer exists, the current filter is cleared.
  SetCurrentFilter(currentFilter_);
}

bool CEventTypeList::Load() {
  const UndefinedEventType undefinedType = UndefinedEventType::FromSettings();
  // The undefined type's icons are set even when no path is available.
  undefinedSmall_ = UndefinedTypeIconAt(IconList::kSmall);
  undefinedLarge_ = UndefinedTypeIconAt(IconList::kLarge);
  const std::string path = TypesFilePath();
  if (path.empty()) return false;

  std::vector<std::uint8_t> bytes;
  EventTypeCatalogue loaded;
  // If either the read or the parse fails, what was parsed is discarded and the predefined
  // catalogue takes over.
  if (ReadCatalogueFile(path, &bytes) && ParseTypesFile(bytes, &loaded)) {
    loaded.undefinedType = undefinedType;
    Adopt(std::move(loaded));
    return true;
  }
  EventTypeCatalogue predefined = PredefinedCatalogue();
  predefined.undefinedType = undefinedType;
  Adopt(std::move(predefined));
  // On the fallback path the result reports whether the predefined catalogue could be written.
  return Save();
}

bool CEventTypeList::Save() const {
  // Settings are written first, even when there is no file path.
  catalogue_.undefinedType.ToSettings();
  const std::string path = TypesFilePath();
  if (path.empty()) return false;

  std::vector<std::uint8_t> bytes = MakeCatalogueHeader(
      kFileMagic, {{kVersionOffset, kWrittenVersion},
                   {kTypeCountOffset, static_cast<std::uint32_t>(catalogue_.types.size())},
                   {kFilterCountOffset, static_cast<std::uint32_t>(catalogue_.filters.size())}});
  // The stream continues the buffer after the header; Ok covers any write failure before the file
  // is replaced.
  TransferWriter out(bytes);
  catalogue_.smallIcons.Write(out);
  catalogue_.largeIcons.Write(out);
  for (const CEventType& type : catalogue_.types) WriteType(out, type);
  // This stream count is the one ParseTypesFile reads.
  out.U32(static_cast<std::uint32_t>(catalogue_.filters.size()));
  for (const EventFilter& filter : catalogue_.filters) WriteFilter(out, filter);
  return out.Ok() && WriteCatalogueFile(path, bytes);
}

bool CEventTypeList::ReplaceAll(EventTypeCatalogue edited) {
  // A catalogue that breaks the size invariants is rejected before anything changes. Once adopted,
  // the new catalogue stays in memory even if Save fails.
  if (!FitsInvariants(edited)) return false;
  Adopt(std::move(edited));
  return Save();
}

bool CEventTypeList::ReplaceFilters(std::vector<EventFilter> filters) {
  // Filters are not checked against the types; names that match no type are simply ignored by
  // SetCurrentFilter.
  catalogue_.filters = std::move(filters);
  SetCurrentFilter(currentFilter_);
  return Save();
}

int CEventTypeList::RestorePredefined(EventTypeCatalogue& copy) {
  platform::MessageBoxes* boxes = platform::Current().messageBoxes;
  // Without message boxes, or when the user cancels, nothing is added and the result is success.
  if (boxes == nullptr) return kLibOk;
  const platform::MessageRequest question{kRestoreQuestion, kApplicationTitle, platform::MessageIcon::kWarning,
                                          platform::MessageButtons::kOkCancel, false, true};
  if (boxes->Show(question) != platform::MessageAnswer::kOk) return kLibOk;

  // When the copy already has a default type, restored rows lose their default mark so that only
  // one default remains.
  const bool hasDefault = std::any_of(copy.types.begin(), copy.types.end(),
                                      [](const CEventType& type) { return type.Has(kTypeFlagDefault); });
  const std::uint32_t dropFlags = hasDefault ? std::uint32_t{kTypeFlagDefault} : 0u;
  for (int row = 0; row < static_cast<int>(kPredefinedRows.size()); ++row) {
    // Rows already present by name, including modified ones, are kept as they are. The work goes
    // into the caller's copy, not the adopted catalogue.
    if (copy.FindByName(kPredefinedRows[static_cast<std::size_t>(row)].name) >= 0) continue;
    // Stops quietly once the catalogue is full.
    if (copy.Count() >= kMaxEventTypes) break;
    if (!AppendPredefined(copy, row, dropFlags)) return kLibOutOfMemory;
  }
  return kLibOk;
}

void CEventTypeList::SetCurrentFilter(const std::string& name) {
  // Every passes flag is cleared first, so types from an earlier filter do not linger.
  for (CEventType& type : catalogue_.types) type.passes = false;
  currentFilter_ = name;
  showAccepted_ = true;
  // An empty name means no filtering, with accepted events shown.
  if (name.empty()) return;
  const auto filter = std::find_if(catalogue_.filters.begin(), catalogue_.filters.end(),
                                   [&](const EventFilter& f) { return SameTypeName(f.name, name); });
  // An unknown filter name clears the current filter.
  if (filter == catalogue_.filters.end()) {
    currentFilter_.clear();
    return;
  }
  for (const std::string& typeName : filter->typeNames) {
    const int position = FindByName(typeName);
    // Filter entries that name no existing type are skipped.
    if (position >= 0) catalogue_.types[static_cast<std::size_t>(position)].passes = true;
  }
  showAccepted_ = filter->showAccepted;
}

bool CEventTypeList::TypePasses(int typeIndex) const {
  // An index outside the catalogue, such as -1 for an event whose type is unknown, always passes.
  if (typeIndex < 0 || typeIndex >= Count()) return true;
  return Get(typeIndex).passes;
}

std::vector<MenuItem> CEventTypeList::TypeMenuItems(int firstCommand, bool markDefault) const {
  std::vector<MenuItem> items;
  for (int position = 0; position < Count(); ++position) {
    // Each type's command is firstCommand plus its position; only the default type is marked, and
    // only when markDefault is set.
    items.push_back({firstCommand + position, Get(position).name, markDefault && position == defaultIndex_, false});
  }
  return items;
}

std::vector<MenuItem> CEventTypeList::FilterMenuItems() const {
  // The remove-filtering item always comes first. When filters exist, a value-initialised item
  // follows, then one item per filter with command kFirstFilterCommand plus its index, marked when
  // it is the current filter.
  std::vector<MenuItem> items{{kRemoveFilteringCommand, kRemoveFilteringText, false, false}};
  if (catalogue_.filters.empty()) return items;
  items.push_back({});
  for (std::size_t i = 0; i < catalogue_.filters.size(); ++i) {
    const std::string& name = catalogue_.filters[i].name;
    items.push_back({kFirstFilterCommand + static_cast<int>(i), name, false,
                     !currentFilter_.empty() && SameTypeName(name, currentFilter_)});
  }
  return items;
}

}  // namespace nv
