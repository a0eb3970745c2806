/*
 * Tests the reminder window end to end: how it opens for a due event, its title and layout, the
 * accept, snooze and delete answers and how they are stored, closing and collapsing, the time
 * limit, sound, focus, mouse handling in the caption, the size-setting preview and where windows
 * are placed. The fixture starts a frame over an in-memory disk with the clock at 09:00 on 14
 * January 2009. Open stores an event, rebuilds the due set and creates the window the way the
 * reminder tick would. Each test then drives the window through OnCommand or synthetic Qt events.
 * It checks the stored record, the due set, the frame's list of open windows and the message boxes
 * the test platform recorded.
 */
#include "app/reminderdlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <memory>
#include <string>
#include <vector>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/remindercaption.h"
#include "app/remindercascade.h"
#include "core/calendar.h"
#include "core/recurrence.h"
#include "tests/app/frametesting.h"
#include "tests/storage/eventlisttesting.h"

// Qt's own entry for key presses as the window system delivers them (the one
// Qt Test uses), so shortcuts and mnemonics take their real path.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text = QString(),
                                    bool autorepeat = false, ushort count = 1);

namespace nv {
namespace {

using platform::MessageAnswer;
using testing::DailyEvent;
using testing::OneTimeEvent;

// Runs during static initialisation, so the offscreen application exists before any fixture builds
// a widget; only this side effect matters.
[[maybe_unused]] const auto* const kQt = testing::InstallOffscreenApplication();

// Snooze and advance amounts shared by the cases below; the unit and count are packed by
// MakeTimeSetting.
constexpr TimeSetting k10Minutes = MakeTimeSetting(kUnitMinutes, 10);
constexpr TimeSetting k30Minutes = MakeTimeSetting(kUnitMinutes, 30);
constexpr TimeSetting k1Day = MakeTimeSetting(kUnitDays, 1);
constexpr TimeSetting k2Days = MakeTimeSetting(kUnitDays, 2);

// Wednesday 14 January 2009, 09:00.
const DateTime kNow(2009, 1, 14, 9, 0);

// Makes every title begin with "Alarm - ", which the title, collapse and preview tests match
// against.
CEvent Alarm(CEvent event) {
  event.typeName = "Alarm";
  // A sound of its own that is silence, so a window plays nothing unless a
  // test gives it a sound.
  event.SetFlag(kFlagCustomSound, true);
  event.soundWord = kSoundNone;
  return event;
}

// The frame and the library the windows answer into, on an in-memory disk.
class ReminderWindowTest : public testing::FrameTest {
 protected:
  // The clock is set before StartFrame so the frame starts at 09:00. The cascade is reset after
  // it, so each test's first window takes the cascade's first place. Boxes shown during start-up
  // are cleared so that Warnings counts only what the test causes.
  void SetUp() override {
    testing::FrameTest::SetUp();
    SetCalendarSettings(CalendarSettings{});
    platform_.clock.Set(2009, 1, 14, 9, 0);
    StartFrame();
    ReminderCascade::Shared().Reset();
    platform_.messageBoxes.Clear();
  }

  // Stores the event, rebuilds the due set and opens the window of its due
  // copy, as the reminder tick would.
  CReminderDlg* Open(const CEvent& event) {
    auto owned = testing::Owned(event);
    EXPECT_EQ(events_.Add(owned), kLibOk);
    EXPECT_EQ(events_.Rebuild(), kLibOk);
    // The record key exists only once Add has stored the event, so the due copy is matched by key
    // rather than by name.
    const std::uint16_t key = KeyOf(event.name);
    for (const auto& due : events_.DueEvents()) {
      if (due->recordKey == key) {
        CReminderDlg* window = CReminderDlg::Create(*frame_, *due);
        // The window now holds the occurrence alone, as after a tick, so InDueSet afterwards
        // reflects only what the answer put back.
        events_.RemoveFromDueSet(key);
        // Lets the show, layout and focus changes settle before a test measures or presses
        // anything.
        QApplication::processEvents();
        return window;
      }
    }
    // Callers ASSERT on the nullptr, so a case that never becomes due stops there instead of
    // crashing.
    ADD_FAILURE() << event.name << " is not due";
    return nullptr;
  }

  // Tests treat a key of 0 as "no such record", for example after a delete.
  std::uint16_t KeyOf(const std::string& name) { return testing::KeyOf(events_, name); }
  CEvent Stored(const std::string& name) { return testing::StoredEvent(events_, KeyOf(name)); }
  // Matches on name because a snoozed event re-enters the due set as a fresh copy.
  bool InDueSet(const std::string& name) {
    for (const auto& due : events_.DueEvents()) {
      if (due->name == name) return true;
    }
    return false;
  }
  // Checks the frame's list rather than visibility, since a window stays listed and visible after
  // a refused snooze and leaves the list once closed.
  bool IsOpen(const CReminderDlg* window) {
    const auto& open = frame_->OpenReminderWindows();
    return std::find(open.begin(), open.end(), window) != open.end();
  }
  // Sets the combo's edit text as if typed, so unlisted amounts such as "1 fortnight" reach the
  // parser. The unnamed findChild assumes the before-start box is the window's only check box.
  static void SetSnooze(CReminderDlg* window, const std::string& amount, bool beforeStart) {
    window->findChild<QComboBox*>(QStringLiteral("snoozeAmount"))
        ->setEditText(QString::fromStdString(amount));
    window->findChild<QCheckBox*>()->setChecked(beforeStart);
  }
  // Collects the text of every recorded box, questions and errors included, not only warnings.
  std::vector<std::string> Warnings() {
    std::vector<std::string> texts;
    for (const auto& shown : platform_.messageBoxes.Shown()) texts.push_back(shown.text);
    return texts;
  }

};

// ---- Titles -------------------------------------------------------------------

struct TitleCase {
  const char* situation;
  DateTime start;
  TimeSetting advance;
  TimeSetting duration;
  const char* note;  // what ends the title; "" for none
};

// Each case is measured from 09:00 on the 14th. The 16th at 09:00 is two calendar days ahead. The
// 15th at 01:00 is one day ahead although only 16 hours away. An occurrence from 07:00 to 07:30
// ended 90 minutes earlier and is marked overdue.
TEST_F(ReminderWindowTest, TitleTellsHowFarAheadOrOverdueTheOccurrenceIs) {
  const TitleCase cases[] = {
      {"advance reminder two days ahead", DateTime(2009, 1, 16, 9, 0), k2Days, k30Minutes,
       " [ 2 days more ]"},
      {"advance reminder for tomorrow", DateTime(2009, 1, 15, 9, 0), k1Day, k30Minutes,
       " [ 1 day more ]"},
      {"tomorrow at 01:00 is a calendar day ahead though under 24 hours", DateTime(2009, 1, 15, 1, 0),
       k1Day, k30Minutes, " [ 1 day more ]"},
      {"later today", DateTime(2009, 1, 14, 9, 30), k30Minutes, k30Minutes, ""},
      {"starting now", DateTime(2009, 1, 14, 9, 0), 0, k30Minutes, ""},
      {"ended an hour and a half ago", DateTime(2009, 1, 14, 7, 0), 0, k30Minutes, " [ overdue ]"},
  };
  // Gives every case its own name, because all of them share one library and KeyOf and Stored look
  // records up by name.
  int n = 0;
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.situation);
    CEvent event = Alarm(OneTimeEvent("event " + std::to_string(++n), c.start, c.advance));
    event.duration = c.duration;
    CReminderDlg* window = Open(event);
    ASSERT_NE(window, nullptr);
    const std::string title = window->windowTitle().toStdString();
    // An rfind starting at 0 that returns 0 means the title starts with the prefix.
    EXPECT_EQ(title.rfind("Alarm - ", 0), 0u) << title;
    // An empty note means no bracketed note may appear at all.
    if (*c.note == '\0') {
      EXPECT_EQ(title.find(" ["), std::string::npos) << title;
    } else {
      EXPECT_TRUE(title.ends_with(c.note)) << title;
    }
  }
}

// Shown in 2008, the yearly occurrence reminded is 16 January 2009, a Friday, two days ahead with
// a two-day advance. The age counts from the 1979 start, so 2009 - 1979 = 30 years.
TEST_F(ReminderWindowTest, TitleShowsTypeAndOccurrenceAndNameShowsTheAge) {
  CEvent birthday = Alarm(OneTimeEvent("Ann", DateTime(1979, 1, 16, 0, 0), k2Days));
  birthday.SetRecurrence(kKindYearly | kVariantFixed, 1);
  birthday.SetFlag(kFlagAgeFromStart, true);
  birthday.MarkShown(DateTime(2008, 1, 14, 0, 0));
  CReminderDlg* window = Open(birthday);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Content().title, "Alarm - Fri 1/16/2009 [ 2 days more ]");
  EXPECT_EQ(window->Content().nameLine, "Ann ( 30 years )");
}

// ---- Layout ----------------------------------------------------------------------

// An agenda in the notes and a name of three lines: all of it readable at
// once, no empty band under the name, and no scroll bar for text that fits.
TEST_F(ReminderWindowTest, NameAndNotesGetTheRoomTheyNeedUpToALimit) {
  // Three windows compare growth: a one-line note, a wrapped name with a seven-line agenda, and 60
  // lines that cannot fit.
  const std::string longName =
      "Quarterly planning meeting with the whole product team and the external partners";
  std::string agenda = "Agenda:";
  for (int item = 1; item <= 6; ++item) agenda += "\n" + std::to_string(item) + ". A point to discuss";
  std::string endless;
  for (int line = 0; line < 60; ++line) endless += "Line of a very long note\n";
  CEvent shortOne = Alarm(OneTimeEvent("short", kNow));
  shortOne.notes = "Room 3";
  CEvent agendaOne = Alarm(OneTimeEvent(longName, kNow));
  agendaOne.notes = agenda;
  CEvent endlessOne = Alarm(OneTimeEvent("endless", kNow));
  endlessOne.notes = endless;
  CReminderDlg* small = Open(shortOne);
  CReminderDlg* agendaWindow = Open(agendaOne);
  CReminderDlg* endlessWindow = Open(endlessOne);
  ASSERT_TRUE(small && agendaWindow && endlessWindow);

  const auto notesOf = [](CReminderDlg* window) {
    return window->findChild<QPlainTextEdit*>(QStringLiteral("notes"));
  };
  const QLabel* name = agendaWindow->findChild<QLabel*>(QStringLiteral("name"));
  // Measures the name as the label wraps it at its current width; the label's own height could
  // include padding.
  const QRect nameText = QFontMetrics(name->font())
                             .boundingRect(QRect(0, 0, name->width(), 0), Qt::TextWordWrap, name->text());
  EXPECT_GE(nameText.height(), 2 * QFontMetrics(name->font()).height()) << "the name wraps";
  // The gap from the bottom of the wrapped name text to the top of the notes may not exceed one
  // text line.
  EXPECT_LE(notesOf(agendaWindow)->y() - (name->y() + nameText.height()),
            QFontMetrics(name->font()).height())
      << "no band of empty lines under the name";
  // A maximum of 0 means the scroll bar has no range, so the whole agenda is visible.
  EXPECT_EQ(notesOf(agendaWindow)->verticalScrollBar()->maximum(), 0) << "the agenda fits";
  EXPECT_GT(agendaWindow->height(), small->height());

  EXPECT_GT(notesOf(endlessWindow)->verticalScrollBar()->maximum(), 0) << "long notes scroll";
  // 768 / 2 = 384 pixels, half the height of a small laptop screen.
  EXPECT_LT(endlessWindow->height(), 768 / 2) << "and the window stays small on a laptop screen";
}

// ---- Accept --------------------------------------------------------------------

TEST_F(ReminderWindowTest, AcceptStoresTheAnswerAndClosesTheWindow) {
  // The one-time event is accepted for good. The daily one only records that today's occurrence
  // was shown, so it is not due again until tomorrow.
  CReminderDlg* once = Open(Alarm(OneTimeEvent("once", kNow)));
  CReminderDlg* daily = Open(Alarm(DailyEvent("daily", kNow, DateTime(2009, 1, 13, 9, 0))));
  ASSERT_TRUE(once && daily);

  // The button's command and the system menu's command are both expected to accept.
  once->OnCommand(cmd::kReminderAccept);
  daily->OnCommand(cmd::kSysAccept);

  EXPECT_TRUE(Stored("once").Has(kFlagAccepted));
  const CEvent stored = Stored("daily");
  EXPECT_FALSE(stored.Has(kFlagAccepted));
  EXPECT_EQ(stored.lastShown, kNow);
  EXPECT_FALSE(InDueSet("once"));
  EXPECT_FALSE(InDueSet("daily")) << "the next occurrence is tomorrow";
  EXPECT_TRUE(frame_->OpenReminderWindows().empty());
  EXPECT_TRUE(Warnings().empty());
}

// The third window is minimized first to prove that answering another window restores and
// activates it, not only raises it.
TEST_F(ReminderWindowTest, AfterAnAnswerTheNextReminderComesForward) {
  CReminderDlg* first = Open(Alarm(OneTimeEvent("first", kNow)));
  CReminderDlg* second = Open(Alarm(OneTimeEvent("second", kNow)));
  CReminderDlg* third = Open(Alarm(OneTimeEvent("third", kNow)));
  ASSERT_TRUE(first && second && third);
  third->MinimizeWindow();
  QApplication::processEvents();
  ASSERT_TRUE(third->IsMinimized());

  second->OnCommand(cmd::kReminderAccept);
  QApplication::processEvents();

  EXPECT_FALSE(third->IsMinimized());
  EXPECT_EQ(QApplication::activeWindow(), third);
  // An answer in one window leaves the other windows open.
  EXPECT_TRUE(IsOpen(first));
  EXPECT_FALSE(IsOpen(second));
}

// ---- Snooze --------------------------------------------------------------------

struct SnoozeCase {
  const char* situation;
  CEvent event;
  const char* amount;
  bool beforeStart;
  const char* refusal;  // part of the warning; nullptr when the snooze is taken
  DateTime until;
};

// Traces: the occurrence at 09:08 minus 10 minutes is 08:58, already past, so the snooze is
// refused. The 09:30 one gives 09:20. Daily at 08:30 has its next occurrence tomorrow at 08:30; 2
// days passes it, but 12 hours from 09:00 gives 21:00.
TEST_F(ReminderWindowTest, SnoozeIsStoredOrRefusedWithTheReason) {
  // Daily at 08:30, reminded at 09:00 after being missed: the next reminder
  // is tomorrow 08:30.
  const DateTime daily(2009, 1, 14, 8, 30);
  const DateTime yesterday(2009, 1, 13, 8, 30);
  // Cases with no refusal carry the expected end of the snooze; refused ones leave it empty.
  const SnoozeCase cases[] = {
      {"10 minutes before an occurrence 8 minutes ahead",
       OneTimeEvent("in 8 minutes", DateTime(2009, 1, 14, 9, 8), k10Minutes), "10 minutes", true,
       "cannot be set to appear before start", {}},
      {"10 minutes before an occurrence 30 minutes ahead",
       OneTimeEvent("in 30 minutes", DateTime(2009, 1, 14, 9, 30), k30Minutes), "10 minutes", true,
       nullptr, DateTime(2009, 1, 14, 9, 20)},
      {"a daily event for 2 days", DailyEvent("daily 2 days", daily, yesterday), "2 days", false,
       "cannot be set to appear after the next occurrence", {}},
      {"a daily event for 12 hours", DailyEvent("daily 12 hours", daily, yesterday), "12 hours", false,
       nullptr, DateTime(2009, 1, 14, 21, 0)},
      {"an amount that is no amount", OneTimeEvent("fortnight", kNow), "1 fortnight", false,
       "The duration you entered is not valid.", {}},
      {"a number too large", OneTimeEvent("too long", kNow), "40000", false,
       "Please enter a shorter duration.", {}},
  };
  for (const SnoozeCase& c : cases) {
    SCOPED_TRACE(c.situation);
    // Cleared per case because a refusal must produce exactly one box.
    platform_.messageBoxes.Clear();
    CReminderDlg* window = Open(Alarm(c.event));
    ASSERT_NE(window, nullptr);
    SetSnooze(window, c.amount, c.beforeStart);
    window->OnCommand(cmd::kReminderSnooze);

    // Read back after the command so the checks see what was written to disk.
    const CEvent stored = Stored(c.event.name);
    if (c.refusal != nullptr) {
      ASSERT_EQ(Warnings().size(), 1u);
      EXPECT_NE(Warnings()[0].find(c.refusal), std::string::npos) << Warnings()[0];
      EXPECT_EQ(platform_.messageBoxes.Shown()[0].icon, platform::MessageIcon::kWarning);
      EXPECT_FALSE(stored.Has(kFlagSnoozed));
      EXPECT_TRUE(IsOpen(window)) << "the user may try another amount";
      EXPECT_TRUE(window->isVisible());
    } else {
      EXPECT_TRUE(Warnings().empty());
      EXPECT_TRUE(stored.Has(kFlagSnoozed));
      EXPECT_EQ(stored.snoozeUntil, c.until);
      EXPECT_EQ(stored.lastShown, kNow);
      // A snooze ending later today puts the occurrence back in the due set straight away.
      EXPECT_TRUE(InDueSet(c.event.name)) << "the snooze ends today";
      EXPECT_FALSE(IsOpen(window));
    }
  }
}

// A snooze also stores the amount chosen, with the before-start bit, and the window size packed as
// height << 16 | width; a 340 by 230 window packs as 230 << 16 | 340.
TEST_F(ReminderWindowTest, SnoozeRemembersTheChoiceAndAResizedWindow) {
  CReminderDlg* window = Open(Alarm(OneTimeEvent("resized", DateTime(2009, 1, 14, 9, 30), k30Minutes)));
  ASSERT_NE(window, nullptr);
  // Grows past the design size, since the design size itself is stored differently, as the preview
  // test shows.
  const QSize bigger = window->DesignSize() + QSize(40, 30);
  window->resize(bigger);
  SetSnooze(window, "10 minutes", true);
  window->OnCommand(cmd::kReminderSnooze);

  const CEvent stored = Stored("resized");
  EXPECT_EQ(stored.lastSnoozeChoice, MakeTimeSetting(kUnitMinutes, 10 | kBeforeStartBit));
  EXPECT_TRUE(stored.Has(kFlagWindowSizeSet));
  EXPECT_EQ(stored.reminderWindowSize,
            static_cast<std::uint32_t>(bigger.height()) << 16 | static_cast<std::uint32_t>(bigger.width()));
}

// The disk fails while the user answers: the failure is shown; an accept
// still closes the window (a retry would fail the same way), a snooze keeps
// it so the user can try again.
TEST_F(ReminderWindowTest, AnswerThatCannotBeStoredIsReported) {
  // Each answer is paired with the flag it would store and whether the window should survive the
  // failure.
  struct Case {
    int command;
    EventFlag flag;
    bool staysOpen;
  };
  for (const Case& c : {Case{cmd::kReminderAccept, kFlagAccepted, false},
                        Case{cmd::kReminderSnooze, kFlagSnoozed, true}}) {
    SCOPED_TRACE(c.command);
    platform_.messageBoxes.Clear();
    const std::string name = "failing " + std::to_string(c.command);
    CReminderDlg* window = Open(Alarm(OneTimeEvent(name, kNow)));
    ASSERT_NE(window, nullptr);
    // Makes the in-memory disk fail a write during the answer that follows.
    platform_.files.FailWrite(1);
    window->OnCommand(c.command);
    ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
    // A storage failure shows an error box, unlike a refused snooze, which shows a warning.
    EXPECT_EQ(platform_.messageBoxes.Shown()[0].icon, platform::MessageIcon::kError);
    EXPECT_FALSE(Stored(name).Has(c.flag));
    EXPECT_EQ(IsOpen(window), c.staysOpen);
  }
}

// "2 hours" is among the listed amounts and gets selected. Seven minutes is not listed, so it
// appears as edited text.
TEST_F(ReminderWindowTest, OfferedAmountIsTheLastChoiceOfASnoozedEvent) {
  CEvent snoozed = Alarm(OneTimeEvent("snoozed", DateTime(2009, 1, 14, 8, 0)));
  snoozed.Snooze(kNow, kUnitHours, 2);
  CEvent oddChoice = Alarm(OneTimeEvent("odd", DateTime(2009, 1, 14, 8, 0)));
  oddChoice.Snooze(kNow, kUnitMinutes, 7);
  CReminderDlg* listed = Open(snoozed);
  CReminderDlg* typed = Open(oddChoice);
  ASSERT_TRUE(listed && typed);
  EXPECT_EQ(listed->findChild<QComboBox*>()->currentText(), "2 hours");
  EXPECT_EQ(typed->findChild<QComboBox*>()->currentText(), "7 minutes");
  // The count guards the list: 13 amounts and the Other... entry.
  EXPECT_EQ(listed->findChild<QComboBox*>()->count(), 14) << "13 amounts and Other...";
}

// ---- Delete --------------------------------------------------------------------

TEST_F(ReminderWindowTest, DeleteAsksAndRemovesTheEventOnlyOnYes) {
  CReminderDlg* kept = Open(Alarm(OneTimeEvent("kept", kNow)));
  CReminderDlg* gone = Open(Alarm(DailyEvent("gone", kNow, DateTime(2009, 1, 13, 9, 0))));
  ASSERT_TRUE(kept && gone);

  // The recorded answer is returned to the next question box the window asks.
  platform_.messageBoxes.Answer(MessageAnswer::kNo);
  kept->OnCommand(cmd::kReminderDelete);
  platform_.messageBoxes.Answer(MessageAnswer::kYes);
  gone->OnCommand(cmd::kSysDelete);

  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(Warnings()[0], "Do you want to delete the event?");
  EXPECT_EQ(Warnings()[1], "Do you want to delete the recurring event?");
  for (const auto& shown : platform_.messageBoxes.Shown()) {
    EXPECT_EQ(shown.buttons, platform::MessageButtons::kYesNo);
    EXPECT_EQ(shown.icon, platform::MessageIcon::kWarning);
  }
  // A key other than 0 means the record is still stored.
  EXPECT_NE(KeyOf("kept"), 0);
  EXPECT_TRUE(IsOpen(kept));
  EXPECT_EQ(KeyOf("gone"), 0);
  EXPECT_FALSE(IsOpen(gone));
}

// ---- Closing, collapsing, the time limit ------------------------------------------

// The user presses Alt+F4 (or the task bar's close) on a reminder: it beeps
// and stays. Quitting the program still closes it.
TEST_F(ReminderWindowTest, TheUsersCloseCommandOnlyBeeps) {
  CReminderDlg* window = Open(Alarm(OneTimeEvent("once", kNow)));
  ASSERT_NE(window, nullptr);
  const std::size_t beepsBefore = platform_.sound.LogOf("beep").size();
  QCloseEvent fromWindowSystem;
  QSpontaneKeyEvent::setSpontaneous(&fromWindowSystem);
  QApplication::sendEvent(window->windowHandle(), &fromWindowSystem);
  QApplication::processEvents();
  EXPECT_EQ(platform_.sound.LogOf("beep").size(), beepsBefore + 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(IsOpen(window));
  // Neither answer flag may be set by a refused close.
  EXPECT_EQ(Stored("once").flags & (kFlagAccepted | kFlagSnoozed), 0u);

  // What the application does to every window when it quits.
  EXPECT_TRUE(window->windowHandle()->close());
  // Runs the pending deferred delete so the destroyed window leaves the frame's list before it is
  // checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(IsOpen(window));
  EXPECT_EQ(platform_.sound.LogOf("beep").size(), beepsBefore + 1);
}

// Collapsing swaps the title for the event name and shrinks the window to under half its height.
// An accept while collapsed does nothing. Expanding restores the exact height and the dated title.
TEST_F(ReminderWindowTest, CollapsedWindowShowsTheNameAndIgnoresAnswers) {
  CReminderDlg* window = Open(Alarm(OneTimeEvent("Call the plumber", kNow)));
  ASSERT_NE(window, nullptr);
  const int expandedHeight = window->height();

  window->OnCommand(cmd::kSysCollapseExpand);
  EXPECT_TRUE(window->IsCollapsed());
  EXPECT_EQ(window->windowTitle(), "Call the plumber");
  EXPECT_LT(window->height(), expandedHeight / 2);
  window->OnCommand(cmd::kReminderAccept);
  EXPECT_TRUE(IsOpen(window));

  window->OnCommand(cmd::kSysCollapseExpand);
  EXPECT_FALSE(window->IsCollapsed());
  EXPECT_EQ(window->height(), expandedHeight);
  EXPECT_TRUE(window->windowTitle().startsWith("Alarm - "));
}

// After collapsing and pinning, Accept, Delete and Close are expected greyed while the two toggles
// show checked. Separators are skipped so that only the labelled items are compared.
TEST_F(ReminderWindowTest, WindowMenuReflectsTheWindowsState) {
  CEvent repeating = Alarm(OneTimeEvent("repeating", kNow));
  // The sound word set here is what this test expects to make the stop-repetition item enabled.
  repeating.soundWord = 0x00010000 | kSoundBeep;
  CReminderDlg* window = Open(repeating);
  ASSERT_NE(window, nullptr);
  window->OnCommand(cmd::kSysCollapseExpand);
  window->OnCommand(cmd::kSysAlwaysOnTop);

  QMenu menu;
  window->FillWindowMenu(menu);
  std::vector<std::string> items;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    std::string item = action->text().toStdString();
    if (!action->isEnabled()) item += " (greyed)";
    if (action->isChecked()) item += " (checked)";
    items.push_back(item);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"&Accept (greyed)", "&Delete (greyed)",
                                             "St&op repetition of sound",
                                             "Collapse/Expand &window (checked)",
                                             "Always on &Top (checked)", "Mi&nimize",
                                             "&Close (greyed)"}));
}

// "Hide when the time is over": the frame asks each window on every tick.
TEST_F(ReminderWindowTest, TimeLimitAcceptsOnceTheOccurrenceHasEnded) {
  CEvent limited = Alarm(OneTimeEvent("limited", kNow));
  limited.duration = k30Minutes;
  limited.SetFlag(kFlagSkipWhenOver, true);
  CReminderDlg* window = Open(limited);
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(window->CheckTimeLimit(DateTime(2009, 1, 14, 9, 30)), kLibOk);
  EXPECT_TRUE(IsOpen(window)) << "the occurrence lasts until 09:30";
  platform_.clock.Set(2009, 1, 14, 9, 31);
  EXPECT_EQ(window->CheckTimeLimit(DateTime(2009, 1, 14, 9, 31)), kLibOk);
  EXPECT_FALSE(IsOpen(window));
  EXPECT_TRUE(Stored("limited").Has(kFlagAccepted));
  EXPECT_TRUE(Warnings().empty());
}

// A storage error box is up when the tick opens a reminder: the window
// starts with its answers off, and the time limit waits as well.
TEST_F(ReminderWindowTest, WindowOpenedWhileAQuestionIsUpStartsDisabled) {
  CEvent limited = Alarm(OneTimeEvent("behind a question", kNow));
  limited.SetFlag(kFlagSkipWhenOver, true);
  events_.SetControlsEnabled(false);
  CReminderDlg* window = Open(limited);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->ControlsEnabled());
  window->OnCommand(cmd::kReminderAccept);
  EXPECT_EQ(window->CheckTimeLimit(DateTime(2009, 1, 15, 9, 0)), kLibOk);
  EXPECT_TRUE(IsOpen(window));
  EXPECT_FALSE(Stored("behind a question").Has(kFlagAccepted));

  events_.SetControlsEnabled(true);
  frame_->EnableReminderControls(true);
  window->OnCommand(cmd::kReminderAccept);
  EXPECT_TRUE(Stored("behind a question").Has(kFlagAccepted));
}

// ---- Sound ---------------------------------------------------------------------------

TEST_F(ReminderWindowTest, SoundPlaysWhenOpenedOnlyWhileSoundIsOn) {
  CEvent loud = Alarm(OneTimeEvent("loud", kNow));
  loud.soundWord = kSoundBeep;
  CReminderDlg* window = Open(loud);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(platform_.sound.LogOf("beep simple").size(), 1u);

  settings_.soundEnabled = false;
  Open(Alarm([] {
    CEvent quiet = OneTimeEvent("quiet while sound is off", kNow);
    quiet.soundWord = kSoundBeep;
    return quiet;
  }()));
  EXPECT_EQ(platform_.sound.LogOf("beep simple").size(), 1u);
}

// ---- Focus -----------------------------------------------------------------------------

// The user is typing in another program when the reminder takes the focus:
// neither the Enter key nor Alt+A may answer it, Tab reaches the controls.
TEST_F(ReminderWindowTest, StrayKeysDoNotAnswerAReminderThatTookTheFocus) {
  CReminderDlg* window = Open(Alarm(OneTimeEvent("focus", kNow)));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "parking");

  QWindow* handle = window->windowHandle();
  for (const auto& [key, modifiers, text] :
       {std::tuple{Qt::Key_Return, Qt::NoModifier, "\r"}, std::tuple{Qt::Key_A, Qt::AltModifier, "a"},
        std::tuple{Qt::Key_Space, Qt::NoModifier, " "}, std::tuple{Qt::Key_S, Qt::AltModifier, "s"}}) {
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, modifiers, QString::fromLatin1(text));
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, modifiers, QString::fromLatin1(text));
  }
  QApplication::processEvents();
  EXPECT_TRUE(IsOpen(window));
  // Neither answer flag may be set by the stray keys.
  EXPECT_EQ(Stored("focus").flags & (kFlagAccepted | kFlagSnoozed), 0u);

  qt_handleKeyEvent(handle, QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "snoozeAmount");
}

// ---- Caption ---------------------------------------------------------------------------

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A caption button acts only when the button is released over it, so a
// press that slides off is taken back.
TEST_F(ReminderWindowTest, CaptionButtonsActOnReleaseOverTheSameButton) {
  CReminderDlg* window = Open(Alarm(OneTimeEvent("caption", kNow)));
  ASSERT_NE(window, nullptr);
  CReminderCaption* caption = window->Caption();
  const QPoint collapse = caption->ButtonRect(CReminderCaption::Button::kCollapse).center();
  const QPoint pin = caption->ButtonRect(CReminderCaption::Button::kAlwaysOnTop).center();

  SendMouse(caption, QEvent::MouseButtonPress, collapse);
  SendMouse(caption, QEvent::MouseMove, pin);
  SendMouse(caption, QEvent::MouseButtonRelease, pin);
  EXPECT_FALSE(window->IsCollapsed());
  EXPECT_FALSE(window->IsAlwaysOnTop());

  SendMouse(caption, QEvent::MouseButtonPress, collapse);
  SendMouse(caption, QEvent::MouseButtonRelease, collapse);
  EXPECT_TRUE(window->IsCollapsed());
  SendMouse(caption, QEvent::MouseButtonPress, pin);
  SendMouse(caption, QEvent::MouseButtonRelease, pin);
  EXPECT_TRUE(window->IsAlwaysOnTop());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  const QPoint title(caption->width() / 2, caption->height() / 2);
  SendMouse(caption, QEvent::MouseButtonDblClick, title);
  EXPECT_FALSE(window->IsCollapsed()) << "a double click on the caption expands";
}

// ---- Size-setting variant -----------------------------------------------------------------

// The editor lets the user size an event's reminder window in a preview.
TEST_F(ReminderWindowTest, SizeSettingPreviewReturnsTheSizeAndStoresNothing) {
  const CEvent event = Alarm(OneTimeEvent("preview", DateTime(2009, 3, 1, 10, 0)));
  QSize design;
  const auto answer = [&design](const char* button, QSize grow) {
    QTimer::singleShot(0, [=, &design] {
      auto* preview = qobject_cast<CReminderDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(preview, nullptr);
      design = preview->DesignSize();
      // The preview's title uses the current time, not the event's date in March.
      EXPECT_EQ(preview->windowTitle(), "Alarm - Wed 1/14/2009 9:00 AM") << "the time now";
      preview->resize(preview->DesignSize() + grow);
      for (QPushButton* b : preview->findChildren<QPushButton*>()) {
        if (b->text() == button) b->click();
      }
    });
  };
  answer("Sa&ve Size", QSize(50, 20));
  const std::optional<std::uint32_t> saved = CReminderDlg::RunSizeSetting(*frame_, event, nullptr);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, static_cast<std::uint32_t>(design.height() + 20) << 16 |
                        static_cast<std::uint32_t>(design.width() + 50));

  answer("Sa&ve Size", QSize());
  EXPECT_EQ(CReminderDlg::RunSizeSetting(*frame_, event, nullptr), 0u) << "the design size";

  answer("&Close", QSize(50, 20));
  EXPECT_FALSE(CReminderDlg::RunSizeSetting(*frame_, event, nullptr).has_value());

  EXPECT_EQ(KeyOf("preview"), 0) << "the preview stores nothing";
  EXPECT_TRUE(frame_->OpenReminderWindows().empty());
}

// ---- Cascade --------------------------------------------------------------------------

TEST_F(ReminderWindowTest, WindowsCascadeFromTheTopLeftOfTheWorkArea) {
  const QPoint origin = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
  CReminderDlg* first = Open(Alarm(OneTimeEvent("first", kNow)));
  CReminderDlg* second = Open(Alarm(OneTimeEvent("second", kNow)));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->pos(), origin + QPoint(38, 19));
  EXPECT_EQ(second->pos(), origin + QPoint(76, 38));
}

// A burst of reminders: each window covers the one before up to the
// cascade's step, and the title of the one below must still read whole.
TEST_F(ReminderWindowTest, ACascadedWindowLeavesTheTitleBelowItReadable) {
  CReminderDlg* first = Open(Alarm(OneTimeEvent("first", kNow)));
  CReminderDlg* second = Open(Alarm(OneTimeEvent("second", kNow)));
  ASSERT_TRUE(first && second);
  const CReminderCaption* caption = first->Caption();
  QFont titleFont = caption->font();
  titleFont.setBold(true);
  // The title is centred on the bar.
  const int titleBottom = (caption->height() + QFontMetrics(titleFont).height()) / 2;
  EXPECT_LE(caption->mapTo(first, QPoint(0, titleBottom)).y(), second->y() - first->y());
}

struct CascadeCase {
  const char* situation;
  QRect workArea;
  QSize window;
  std::vector<QPoint> positions;
};

// Traces for a 200 by 100 window: in 400 by 300, x steps by 38 up to 190, since 190 + 200 fits in
// 400 but 228 + 200 does not; a new column then starts at (38, 38), one step below the last
// column's start. In 250 by 140, a second step to 76 fails (276 > 250) and 57 + 100 > 140, so
// places alternate between two positions. A window larger than the area never moves. A top offset
// of 32 shifts every y.
TEST(ReminderCascadeTest, StepsDownAndStartsNewColumnsWithinTheWorkArea) {
  const CascadeCase cases[] = {
      {"steps, then a new column one step lower", QRect(0, 0, 400, 300), QSize(200, 100),
       {{38, 19}, {76, 38}, {114, 57}, {152, 76}, {190, 95}, {38, 38}, {76, 57}}},
      {"columns run out of height: back to the first", QRect(0, 0, 250, 140), QSize(200, 100),
       {{38, 19}, {38, 38}, {38, 19}, {38, 38}}},
      {"a window larger than the work area stays at the first place", QRect(0, 0, 200, 100),
       QSize(300, 200), {{38, 19}, {38, 19}}},
      {"a panel at the top moves the work area", QRect(0, 32, 400, 300), QSize(200, 100),
       {{38, 51}, {76, 70}}},
  };
  for (const CascadeCase& c : cases) {
    SCOPED_TRACE(c.situation);
    // A fresh cascade per case, not the shared one, so every case starts from the first place.
    ReminderCascade cascade;
    for (const QPoint& expected : c.positions) EXPECT_EQ(cascade.Next(c.window, c.workArea), expected);
  }
}

}  // namespace
}  // namespace nv
