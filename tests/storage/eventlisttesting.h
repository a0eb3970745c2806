#pragma once

// Helpers shared by the event list tests: events of the common shapes, a
// recorder that stands in for every window the list talks to, and the
// library and due set as a test compares them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/recordbuffer.h"
#include "core/recurrence.h"
#include "storage/eventlist.h"
#include "storage/eventlistlisteners.h"

namespace nv::testing {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kDailyWord = kKindDaily | kVariantFixed;
constexpr std::uint32_t kMonthlyOnDayWord = kKindMonthly | kVariantFixed;

inline CEvent OneTimeEvent(const std::string& name, const DateTime& start,
                           TimeSetting advance = 0) {
  CEvent event;
  event.name = name;
  event.start = start;
  event.advance = advance;
  return event;
}

// Daily at the time of `start`, every occurrence up to `lastShown` seen.
inline CEvent DailyEvent(const std::string& name, const DateTime& start, const DateTime& lastShown) {
  CEvent event = OneTimeEvent(name, start);
  event.SetRecurrence(kDailyWord, MakeIntervalWord(0, 1));
  event.MarkShown(lastShown);
  return event;
}

inline std::unique_ptr<CEvent> Owned(const CEvent& event) { return std::make_unique<CEvent>(event); }

// Every window the list may tell something, writing one line per call.
class WindowRecorder : public MainWindowListener,
                       public ClockWindowListener,
                       public ReminderWindows {
 public:
  void EventAdded(const CEvent& event) override { Log("main added " + Describe(event)); }
  void EventChanged(std::uint16_t oldKey, const CEvent& event) override {
    Log("main changed " + std::to_string(oldKey) + " to " + Describe(event));
  }
  void EventRemoved(std::uint16_t key) override { Log("main removed " + std::to_string(key)); }

  void DueEventAdded(const CEvent& event) override { Log("clock added " + Describe(event)); }
  void DueEventRemoved(std::uint16_t key) override { Log("clock removed " + std::to_string(key)); }
  void DueSetRefreshed() override { Log("clock refreshed"); }

  void CloseReminderWindow(std::uint16_t key) override {
    Log("close window " + std::to_string(key));
    openWindows.erase(std::remove(openWindows.begin(), openWindows.end(), key), openWindows.end());
  }
  [[nodiscard]] bool HasReminderWindow(std::uint16_t key) const override {
    return std::find(openWindows.begin(), openWindows.end(), key) != openWindows.end();
  }

  void AttachTo(CEventList& list) {
    list.SetMainWindow(this);
    list.SetClockWindow(this);
    list.SetReminderWindows(this);
    list.SetMemoryReleaser([this] { ++memoryReleases; });
  }

  static std::string Describe(const CEvent& event) {
    return event.name + "@" + std::to_string(event.recordKey);
  }

  std::vector<std::string> calls;
  std::vector<std::uint16_t> openWindows;
  int memoryReleases = 0;

 private:
  void Log(const std::string& line) { calls.push_back(line); }
};

// "name@key" of each due-set entry, in the set's order.
inline std::vector<std::string> DueEntries(const CEventList& list) {
  std::vector<std::string> entries;
  for (const auto& due : list.DueEvents()) entries.push_back(WindowRecorder::Describe(*due));
  return entries;
}

// The stored bytes of every record (its stored length, without the zero
// tail of the chain), by record key, as the list's table describes them.
inline std::map<std::uint16_t, Bytes> StoredRecords(CEventList& list) {
  std::map<std::uint16_t, Bytes> records;
  RecordBuffer buffer;
  const int result = list.ForEach([&](std::uint16_t key) {
    const int read = list.File().ReadRecord(key, buffer);
    if (read != kLibOk) return read;
    const std::uint8_t* data = buffer.Data();
    const std::uint32_t length = data[4] | data[5] << 8 | data[6] << 16 | std::uint32_t{data[7]} << 24;
    records[key] = Bytes(data, data + std::min<std::size_t>(length, buffer.Capacity()));
    return static_cast<int>(kLibOk);
  });
  EXPECT_EQ(result, kLibOk) << "a record of the library does not read";
  return records;
}

// Reads the stored event under `key`; a failure is a test failure.
inline CEvent StoredEvent(CEventList& list, std::uint16_t key) {
  CEvent event(CEvent::ForLoading{}, key);
  EXPECT_EQ(list.Read(event), kLibOk) << "record " << key;
  return event;
}

// The record key of the first stored event named `name`, or 0.
inline std::uint16_t KeyOf(CEventList& list, const std::string& name) {
  std::uint16_t found = 0;
  (void)list.ForEach([&](std::uint16_t key) {
    CEvent event(CEvent::ForLoading{}, key);
    if (list.Read(event) == kLibOk && event.name == name && found == 0) found = key;
    return static_cast<int>(kLibOk);
  });
  return found;
}

}  // namespace nv::testing
