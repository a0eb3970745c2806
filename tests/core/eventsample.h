#pragma once

// A fully filled event and field comparison shared by the event record and
// transfer stream tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/recurrence.h"

namespace nv::testing {

inline std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Every stored field differs from its default and from the others, so a
// field that is skipped, swapped or misplaced shows. Record key 321 and uid
// 0xDEADBEEF belong to the library, not to the transfer stream.
inline CEvent DentistEvent() {
  CEvent event(CEvent::ForLoading{}, 321);
  event.flags = kFlagSnoozed | kFlagLastShownSet | kFlagCustomSound | kFlagHasEndDate | kFlagAgeFromStart;
  event.advance = MakeTimeSetting(kUnitHours, 2);
  event.recurrenceWord = kKindYearly | kVariantFixed;
  event.intervalWord = 1;
  event.start = DateTime(39827.375);
  event.snoozeUntil = DateTime(39827.25);
  event.lastShown = DateTime(39462.3125);
  event.lastSnoozeChoice = MakeTimeSetting(kUnitMinutes, kBeforeStartBit | 5);
  event.soundWord = 0x00010000 | kSoundFile;
  event.duration = MakeTimeSetting(kUnitDays, 1);
  event.reminderWindowSize = (200u << 16) | 300u;
  event.repeatPause = (2u << 16) | 30u;
  event.endDate = DateTime(43000.0);
  event.uid = 0xDEADBEEF;
  event.name = "Dentist";
  event.notes = "Bring card";
  event.soundFile = "/snd/ring.wav";
  event.typeName = "Appointment";
  return event;
}

// The fields both byte layouts carry (everything but key, uid and type index).
inline void ExpectSameStoredFields(const CEvent& a, const CEvent& b) {
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_EQ(a.advance, b.advance);
  EXPECT_EQ(a.recurrenceWord, b.recurrenceWord);
  EXPECT_EQ(a.intervalWord, b.intervalWord);
  EXPECT_EQ(a.start.Value(), b.start.Value());
  EXPECT_EQ(a.snoozeUntil.Value(), b.snoozeUntil.Value());
  EXPECT_EQ(a.lastShown.Value(), b.lastShown.Value());
  EXPECT_EQ(a.lastSnoozeChoice, b.lastSnoozeChoice);
  EXPECT_EQ(a.soundWord, b.soundWord);
  EXPECT_EQ(a.duration, b.duration);
  EXPECT_EQ(a.reminderWindowSize, b.reminderWindowSize);
  EXPECT_EQ(a.repeatPause, b.repeatPause);
  EXPECT_EQ(a.endDate.Value(), b.endDate.Value());
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.notes, b.notes);
  EXPECT_EQ(a.soundFile, b.soundFile);
  EXPECT_EQ(a.typeName, b.typeName);
}

}  // namespace nv::testing
