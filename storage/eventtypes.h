#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/timesetting.h"
#include "storage/fontrecord.h"
#include "storage/iconlist.h"

// The event types catalogue and the user's filters, kept in "Norvant.TP0"
// in the program folder.
//
// File layout (integers 32-bit little-endian; strings are archive strings:
// a length prefix of one byte, or 0xFF and a 16-bit length, or 0xFF, 0xFFFF
// and a 32-bit length, then the characters without a terminator):
//
//   1. Header, 512 bytes, zero except: offset 0 "NORVANTISTYPES"; offset 15
//      the version (3 written; 1, 2 and 3 read); offset 39 the type count;
//      offset 43 the filter count.
//   2. The 16×16 icon list, then the 32×32 icon list (iconlist.h), one icon
//      per type at the type's position.
//   3. Each type: magic 0x78654321; flags, type colour, duration, advance,
//      sound word; name and sound file (strings); from version 2 on: text
//      colour, background colour, the 60-byte font (fontrecord.h), default
//      time, repeat pause and 56 reserved bytes (zeros).
//   4. Version 3 only: the filter count, then each filter: show-accepted
//      (0 or 1), name (string), type-name count, the type names (strings).
//
// Invariants of a loaded or replaced catalogue:
//   1. Both icon lists hold exactly one icon per type.
//   2. At most kMaxEventTypes types.
//   3. Unless the catalogue is empty, exactly one type carries
//      kTypeFlagDefault, and DefaultIndex() is its position.
//
// The file is outside input: every count and length is checked against the
// bytes that remain before anything is allocated, and any defect makes Load
// fall back to the predefined catalogue, silently, as on a first start.

namespace nv {

enum EventTypeFlag : std::uint32_t {
  // Never a setting: files written elsewhere may carry working state in it,
  // so loading always clears it.
  kTypeFlagClearedOnLoad = 0x1,
  kTypeFlagCustomColours = 0x2,   // text and background colours are used
  kTypeFlagCustomFont = 0x4,      // the font is used
  kTypeFlagDefaultTime = 0x8,     // new events start at the default time
  kTypeFlagYearly = 0x10,         // new events recur yearly
  kTypeFlagDefault = 0x20,        // the default type of new events
  kTypeFlagSkipWhenOver = 0x40,   // new events get "don't show when the time is over"
};

// Colours are RGB written as 0xBBGGRR. The stand-ins for the desktop's
// window-text and button-face colours: a type without custom colours is drawn
// in the theme's colours by the shell, so these only fill the fields.
inline constexpr std::uint32_t kStandardTextColour = 0x000000;
inline constexpr std::uint32_t kStandardBackgroundColour = 0xF0F0F0;

// The catalogue's size limit: the types page disables "New" at this count.
inline constexpr int kMaxEventTypes = 50;

// Folder of the predefined types' sounds inside the program folder.
inline constexpr const char* kSoundsFolderName = "Sounds/";

// The types catalogue file in the program folder.
inline constexpr const char* kTypesFileName = "Norvant.TP0";

// Command identifiers of the filter menu.
inline constexpr int kFirstFilterCommand = 33037;
inline constexpr int kRemoveFilteringCommand = 33087;

// One event type: defaults copied into new events and display attributes.
struct CEventType {
  // Repeat pause of a new type and of a stored 0: 0 minutes 30 seconds.
  static constexpr std::uint32_t kDefaultRepeatPause = 30;

  std::uint32_t flags = 0;
  std::uint32_t typeColour = 0;
  TimeSetting duration = 30;
  TimeSetting advance = 0;
  std::uint32_t soundWord = 0;  // low 16 bits sound kind, high 16 bits repeat
  std::string name;             // unique in the catalogue without regard to case
  std::string soundFile;
  std::uint32_t textColour = kStandardTextColour;
  std::uint32_t backgroundColour = kStandardBackgroundColour;
  FontRecord font;
  std::uint32_t defaultTime = 0;  // hours << 16 | minutes
  std::uint32_t repeatPause = kDefaultRepeatPause;  // minutes << 16 | seconds
  // Set by the current filter (CEventTypeList::SetCurrentFilter); not stored.
  bool passes = false;

  [[nodiscard]] bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }

  friend bool operator==(const CEventType&, const CEventType&) = default;
};

// What an event of no known type looks like and sounds like. Kept in the
// settings store, not in the types file.
struct UndefinedEventType {
  static constexpr std::uint32_t kDefaultColour = 0x4080FF;
  static constexpr std::uint32_t kDefaultSoundWord = 0x00010001;  // default beep, repeating
  static constexpr std::uint32_t kDefaultRepeatPause = 0x00010000;  // 1:00

  std::uint32_t colour = kDefaultColour;
  std::uint32_t soundWord = kDefaultSoundWord;
  std::uint32_t repeatPause = kDefaultRepeatPause;
  std::string soundFile;

  // Reads the settings, bringing values a hand-edited store may hold back
  // into range; a missing value gives the default.
  [[nodiscard]] static UndefinedEventType FromSettings();
  void ToSettings() const;

  friend bool operator==(const UndefinedEventType&, const UndefinedEventType&) = default;
};

// A named set of types the main window may be narrowed to. Only the filter
// dialogs look inside; the catalogue stores it and applies it.
struct EventFilter {
  bool showAccepted = false;
  std::string name;                    // unique without regard to case
  std::vector<std::string> typeNames;  // in catalogue order when saved by the dialog

  friend bool operator==(const EventFilter&, const EventFilter&) = default;
};

// Everything the options' types page edits: it works on a copy and hands it
// back through CEventTypeList::ReplaceAll.
struct EventTypeCatalogue {
  std::vector<CEventType> types;
  IconList smallIcons{IconList::kSmall};
  IconList largeIcons{IconList::kLarge};
  UndefinedEventType undefinedType;
  std::vector<EventFilter> filters;

  [[nodiscard]] int Count() const { return static_cast<int>(types.size()); }
  // Position of the first type named `name` without regard to case, or -1.
  [[nodiscard]] int FindByName(const std::string& name) const;
  // Appends a type with its two icons; false (nothing added) when an icon
  // has the wrong size or memory runs out.
  [[nodiscard]] bool Append(const CEventType& type, const Icon& small, const Icon& large);
  // Removes the type, its icons and its name from every filter.
  void Delete(int position);
};

// A menu entry the shell turns into a real menu item.
struct MenuItem {
  int command = 0;  // 0 for a separator
  std::string text;
  bool isDefault = false;
  bool checked = false;

  [[nodiscard]] bool IsSeparator() const { return command == 0; }
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// Type names are compared without regard to case. The comparison folds ASCII
// letters only, which covers the predefined names; letters beyond ASCII
// compare exactly until texts carry a known encoding.
[[nodiscard]] bool SameTypeName(const std::string& a, const std::string& b);

// The eleven types a first start gets, in their order, with both icons.
[[nodiscard]] EventTypeCatalogue PredefinedCatalogue();

class CEventTypeList {
 public:
  CEventTypeList();

  // Reads the undefined type from the settings and the catalogue from its
  // file; a missing or damaged file is replaced by the predefined catalogue,
  // which is saved. False when the program folder is unknown or that save
  // fails: the program cannot run without a catalogue file.
  [[nodiscard]] bool Load();
  // Writes the undefined type to the settings and the catalogue to its file.
  [[nodiscard]] bool Save() const;

  [[nodiscard]] int Count() const { return catalogue_.Count(); }
  [[nodiscard]] int FindByName(const std::string& name) const { return catalogue_.FindByName(name); }
  [[nodiscard]] const CEventType& Get(int position) const {
    return catalogue_.types[static_cast<std::size_t>(position)];
  }
  // -1 when the catalogue is empty.
  [[nodiscard]] int DefaultIndex() const { return defaultIndex_; }
  [[nodiscard]] const IconList& SmallIcons() const { return catalogue_.smallIcons; }
  [[nodiscard]] const IconList& LargeIcons() const { return catalogue_.largeIcons; }
  [[nodiscard]] const UndefinedEventType& UndefinedType() const { return catalogue_.undefinedType; }
  // IconList::kSmall or IconList::kLarge.
  [[nodiscard]] const Icon& UndefinedIcon(int size) const;
  [[nodiscard]] const std::vector<EventFilter>& Filters() const { return catalogue_.filters; }

  // The copy the options' types page edits.
  [[nodiscard]] EventTypeCatalogue WorkingCopy() const { return catalogue_; }
  // Takes the page's edited copy in its display order, fixes the default
  // type, re-applies the current filter and saves. False, leaving the
  // catalogue as it was, when the copy breaks invariant 1 or 2; otherwise
  // the result of Save.
  [[nodiscard]] bool ReplaceAll(EventTypeCatalogue edited);
  // The filter dialog's way to store its filters; saves.
  [[nodiscard]] bool ReplaceFilters(std::vector<EventFilter> filters);

  // The options command "Restore": after the user's OK, appends to `copy`
  // every predefined type whose name is missing, up to kMaxEventTypes. A
  // restored type never takes the default mark from the copy's default type.
  // Returns kLibOk, or kLibOutOfMemory when an icon could not be added (the
  // types appended before it stay).
  [[nodiscard]] static int RestorePredefined(EventTypeCatalogue& copy);

  // Puts the filter named `name` (without regard to case) in force: only its
  // types pass. An empty or unknown name means no filter.
  void SetCurrentFilter(const std::string& name);
  [[nodiscard]] const std::string& CurrentFilterName() const { return currentFilter_; }
  [[nodiscard]] bool FilterInForce() const { return !currentFilter_.empty(); }
  // The current filter's show-accepted choice; true when no filter is in force.
  [[nodiscard]] bool ShowAccepted() const { return showAccepted_; }
  // Whether events of the type pass the filter in force; only meaningful
  // while one is (no type passes otherwise). Events of the undefined type
  // (-1) or of a position beyond the catalogue always pass.
  [[nodiscard]] bool TypePasses(int typeIndex) const;

  // One item per type in catalogue order, commands firstCommand + position;
  // with markDefault the default type's item is the menu's default.
  [[nodiscard]] std::vector<MenuItem> TypeMenuItems(int firstCommand, bool markDefault) const;
  // "&Remove Filtering", then a separator and one item per filter, the
  // current one checked.
  [[nodiscard]] std::vector<MenuItem> FilterMenuItems() const;

 private:
  void Adopt(EventTypeCatalogue catalogue);

  EventTypeCatalogue catalogue_;
  int defaultIndex_ = -1;
  Icon undefinedSmall_;
  Icon undefinedLarge_;
  std::string currentFilter_;
  bool showAccepted_ = true;
};

}  // namespace nv
