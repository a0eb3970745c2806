/*
 * Tests CSoundChoiceDlg, where a reminder or setup sound is chosen: beep, no sound, a file from a
 * recent list, or the event type's own sound, with optional repetition and pause. Tests drive it
 * through its exposed widgets and replace the file browser with SetFileAsker. They read the result
 * from Choice(), from the stored recent list, and from the test platform's sound and message-box
 * logs. The list is stored newest first as File1, File2 and so on, and only an accepted custom
 * choice writes it.
 */
#include "app/sound/soundchoicedlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <string>
#include <vector>

#include "core/event.h"
#include "platform/testing/testplatform.h"
#include "tests/sound/soundtesting.h"

namespace nv {
namespace {

constexpr const char* kRecent = "RecentSoundFiles";

std::string Entry(int number) { return "File" + std::to_string(number); }

class SoundChoiceDlgTest : public ::testing::Test {
 protected:
  // A stored path without such a file counts as gone and is left out of the list.
  void AddSoundFile(const std::string& path) { platform_.files.PutFile(path, testing::WaveOfMs(20)); }

  void StoreRecent(const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      platform_.settings.SetString(kRecent, Entry(static_cast<int>(i) + 1), paths[i]);
    }
  }

  [[nodiscard]] std::vector<std::string> StoredRecent() const {
    std::vector<std::string> paths;
    // Every number up to kMaxFiles is read and missing ones are skipped, so a gap does not cut the
    // result short.
    for (int number = 1; number <= RecentSoundFiles::kMaxFiles; ++number) {
      if (auto path = platform_.settings.GetString(kRecent, Entry(number))) paths.push_back(*path);
    }
    return paths;
  }

  // The list shows bare file names, so the tests compare names rather than paths.
  static std::vector<std::string> ListedNames(const CSoundChoiceDlg& dialog) {
    std::vector<std::string> names;
    for (int i = 0; i < dialog.FileList()->count(); ++i) {
      names.push_back(dialog.FileList()->itemText(i).toStdString());
    }
    return names;
  }

  static SoundChoice FileSound(const std::string& file, bool repeat = false) {
    SoundChoice choice;
    choice.soundWord = (repeat ? 1u << 16 : 0u) | kSoundFile;
    choice.file = file;
    return choice;
  }

  testing::TestPlatform platform_;
};

// Which controls can be used for each choice in the dialog.
TEST_F(SoundChoiceDlgTest, ControlsFollowTheChoice) {
  CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, SoundChoice{});
  struct State {
    bool radios, list, repeat, pause;
  };
  auto state = [&] {
    return State{dialog.BeepButton()->isEnabled(), dialog.FileList()->isEnabled(),
                 dialog.RepeatBox()->isEnabled(), dialog.PauseMinutes()->isEnabled()};
  };
  // Browse and Play follow the list, and the seconds field follows the minutes field, so four
  // flags cover all seven controls.
  auto expect = [&](const char* step, State wanted) {
    SCOPED_TRACE(step);
    const State now = state();
    EXPECT_EQ(now.radios, wanted.radios);
    EXPECT_EQ(now.list, wanted.list);
    EXPECT_EQ(dialog.BrowseButton()->isEnabled(), wanted.list);
    EXPECT_EQ(dialog.PlayButton()->isEnabled(), wanted.list);
    EXPECT_EQ(now.repeat, wanted.repeat);
    EXPECT_EQ(now.pause, wanted.pause);
    EXPECT_EQ(dialog.PauseSeconds()->isEnabled(), wanted.pause);
  };

  expect("beep", {true, false, true, false});
  dialog.RepeatBox()->click();
  expect("beep, repeating", {true, false, true, true});
  dialog.FileButton()->click();
  expect("file, repeating", {true, true, true, true});
  // No sound unchecks repetition as well as disabling it, so going back to a file leaves the pause
  // disabled.
  dialog.NoSoundButton()->click();
  expect("no sound", {true, false, false, false});
  EXPECT_FALSE(dialog.RepeatBox()->isChecked()) << "no sound cannot repeat";
  dialog.FileButton()->click();
  expect("file again, repetition still off", {true, true, true, false});
  // Handing the choice to the type's sound disables every control, the radio buttons included.
  dialog.CustomBox()->click();
  expect("the type's sound", {false, false, false, false});
}

TEST_F(SoundChoiceDlgTest, SetupSoundHasNoCustomSwitchAndIsAlwaysCustom) {
  SoundChoice typeSound = FileSound("");
  typeSound.customSound = false;
  CSoundChoiceDlg dialog(SoundDialogKind::kSetupSound, typeSound);
  // The setup dialog hides the custom switch and keeps its controls enabled, even though the
  // choice passed in has customSound false.
  EXPECT_EQ(dialog.windowTitle(), "Setup Sound");
  EXPECT_TRUE(dialog.CustomBox()->isHidden());
  EXPECT_TRUE(dialog.FileList()->isEnabled());
  EXPECT_TRUE(dialog.BeepButton()->isEnabled());
}

// A sound file deleted since it was chosen no longer shows in the list.
TEST_F(SoundChoiceDlgTest, RecentListSkipsGoneFilesAndShowsNamesNewestFirst) {
  AddSoundFile("/snd/Bell.wav");
  AddSoundFile("/snd/old/Tune.mid");
  // The middle path has no file behind it, so it is dropped and the other two keep their order.
  StoreRecent({"/snd/Bell.wav", "/snd/Gone.wav", "/snd/old/Tune.mid"});
  CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, SoundChoice{});
  EXPECT_EQ(ListedNames(dialog), (std::vector<std::string>{"Bell.wav", "Tune.mid"}));
}

TEST_F(SoundChoiceDlgTest, BrowsedFileGoesFirstAndIsWrittenBackOnOk) {
  AddSoundFile("/snd/Bell.wav");
  AddSoundFile("/snd/New.wav");
  StoreRecent({"/snd/Bell.wav", "/snd/Gone.wav"});
  CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, FileSound(""));
  std::string startedIn;
  dialog.SetFileAsker([&](QWidget*, const std::string& folder) {
    startedIn = folder;
    return std::string("/snd/New.wav");
  });

  dialog.BrowseButton()->click();
  EXPECT_EQ(startedIn, "/snd/") << "browsing starts beside the chosen file";
  EXPECT_EQ(ListedNames(dialog), (std::vector<std::string>{"New.wav", "Bell.wav"}));
  // The browsed file goes to the top and is selected.
  EXPECT_EQ(dialog.FileList()->currentIndex(), 0);

  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Choice().file, "/snd/New.wav");
  // Accepting writes the shown list back, which also removes the gone path from the store.
  EXPECT_EQ(StoredRecent(), (std::vector<std::string>{"/snd/New.wav", "/snd/Bell.wav"}));
}

TEST_F(SoundChoiceDlgTest, FullListDropsTheOldestAndListedFileKeepsItsPlace) {
  std::vector<std::string> paths;
  for (int i = 1; i <= RecentSoundFiles::kMaxFiles; ++i) {
    paths.push_back("/snd/s" + std::to_string(i) + ".wav");
    AddSoundFile(paths.back());
  }
  AddSoundFile("/snd/fresh.wav");
  StoreRecent(paths);
  CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, FileSound(""));
  std::string answer = "/snd/s7.wav";
  dialog.SetFileAsker([&](QWidget*, const std::string&) { return answer; });

  dialog.BrowseButton()->click();
  // A file already in the list is selected where it sits, index 6 for s7, and is not moved to the
  // top.
  EXPECT_EQ(dialog.FileList()->currentIndex(), 6) << "a listed file is chosen where it is";
  answer = "/snd/fresh.wav";
  dialog.BrowseButton()->click();
  dialog.accept();

  std::vector<std::string> expected = paths;
  // Expected order: fresh first, then s1 onward unchanged, with the last and oldest entry dropped
  // to stay within kMaxFiles.
  expected.insert(expected.begin(), "/snd/fresh.wav");
  expected.pop_back();
  EXPECT_EQ(StoredRecent(), expected);
}

TEST_F(SoundChoiceDlgTest, ListIsNotWrittenOnCancelOrWithoutCustomSound) {
  AddSoundFile("/snd/New.wav");
  // The store is shared by both rounds and must stay empty after the cancel and after the accept
  // with the switch off.
  for (bool customOff : {false, true}) {
    SCOPED_TRACE(customOff ? "OK with the type's sound" : "Cancel");
    CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, FileSound(""));
    dialog.SetFileAsker([](QWidget*, const std::string&) { return std::string("/snd/New.wav"); });
    dialog.BrowseButton()->click();
    if (customOff) {
      dialog.CustomBox()->click();
      dialog.accept();
    } else {
      dialog.reject();
    }
    EXPECT_TRUE(StoredRecent().empty());
  }
}

TEST_F(SoundChoiceDlgTest, OkWithoutAFileWarnsAndStays) {
  CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, FileSound(""));
  // Shown first so the test can check that a refused accept leaves the dialog visible.
  dialog.show();
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(platform_.sound.Log(), std::vector<std::string>{"beep exclamation"});
  ASSERT_EQ(platform_.messageBoxes.Shown().size(), 1u);
  EXPECT_EQ(platform_.messageBoxes.LastText(), "Please specify a sound file name.");
  EXPECT_EQ(platform_.messageBoxes.Shown()[0].icon, platform::MessageIcon::kWarning);
  EXPECT_EQ(dialog.focusWidget(), dialog.FileList());
}

// A repeating sound with the pause set to 0:00 still pauses a second.
TEST_F(SoundChoiceDlgTest, RepeatingFileIsStoredWithItsPauseAndFlags) {
  AddSoundFile("/snd/Bell.wav");
  CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, FileSound("/snd/Bell.wav", true));
  dialog.PauseMinutes()->setValue(0);
  dialog.PauseSeconds()->setValue(0);
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const SoundChoice& chosen = dialog.Choice();
  // soundWord keeps the repeat bit 1 << 16 and the file kind that FileSound set.
  EXPECT_EQ(chosen.soundWord, 0x10002u);
  EXPECT_EQ(chosen.repeatPause, 0x00000001u);

  CEvent event;
  // A flag already on the event survives ApplyTo, which adds the custom-sound and pause flags
  // beside it.
  event.flags = kFlagSkipWhenOver;
  chosen.ApplyTo(event);
  EXPECT_EQ(event.flags, kFlagSkipWhenOver | kFlagCustomSound | kFlagRepeatPauseSet);
  EXPECT_EQ(event.soundFile, "/snd/Bell.wav");
  EXPECT_EQ(event.repeatPause, 0x00000001u);
}

TEST_F(SoundChoiceDlgTest, TypesSoundClearsTheEventsOwn) {
  AddSoundFile("/snd/Bell.wav");
  CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, FileSound("/snd/Bell.wav", true));
  dialog.CustomBox()->click();
  dialog.accept();
  CEvent event;
  // The event starts with its own sound; the type's choice must clear both flags and the file
  // name.
  event.flags = kFlagCustomSound | kFlagRepeatPauseSet;
  event.soundFile = "/snd/Bell.wav";
  dialog.Choice().ApplyTo(event);
  EXPECT_EQ(event.flags, 0u);
  EXPECT_EQ(event.soundFile, "");
}

TEST_F(SoundChoiceDlgTest, PlayTriesTheSoundAndAChangedChoiceStopsIt) {
  AddSoundFile("/snd/Bell.wav");
  CSoundChoiceDlg dialog(SoundDialogKind::kReminderSound, FileSound("/snd/Bell.wav", true));
  dialog.PauseMinutes()->setValue(0);
  dialog.PauseSeconds()->setValue(0);
  dialog.PlayButton()->click();
  // Changing the radio button stops the trial play, which the log shows as a stop after the wave.
  dialog.BeepButton()->click();
  EXPECT_EQ(platform_.sound.Log(), (std::vector<std::string>{"wave /snd/Bell.wav", "stop waves"}));
}

}  // namespace
}  // namespace nv
