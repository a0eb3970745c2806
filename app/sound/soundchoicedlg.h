#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "app/sound/recentsoundfiles.h"
#include "app/sound/soundplayer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace nv {

class CEvent;

// A sound setting as the sound dialogs show and return it.
struct SoundChoice {
  // The edited item uses its own sound (flag 0x20 of an event); without it
  // the event sounds like its type.
  bool customSound = true;
  // Repeat flag in the high 16 bits, kind in the low 16 bits (0 no sound,
  // 1 beep, 2 file).
  std::uint32_t soundWord = 1;
  // Minutes << 16 | seconds; meaningful for a repeating sound.
  std::uint32_t repeatPause = 0x00010000;
  // The sound file of kind 2; empty for the other kinds.
  std::string file;

  [[nodiscard]] bool Repeats() const { return (soundWord >> 16) != 0; }
  // The event's sound fields as the dialog leaves them: with custom sound,
  // flag 0x20, the sound word and file, and for a repeating sound the pause
  // and flag 0x100; without, flags 0x20 and 0x100 off and no file.
  void ApplyTo(CEvent& event) const;
};

// "Reminder Sound" sets an event's sound and may fall back to the type's
// ("&Use custom sound options"); "Setup Sound" sets a type's sound, which is
// always its own.
enum class SoundDialogKind { kReminderSound, kSetupSound };

// The sound-choice dialog: no sound, the default beep or a sound file from
// the list of recent files (or "Bro&wse"), optionally repeated with a pause,
// with "&Play" to listen. The recent files are written back on OK.
class CSoundChoiceDlg : public QDialog {
 public:
  // Asks the user for a sound file; an empty text when cancelled.
  using FileAsker = std::function<std::string(QWidget* parent, const std::string& folder)>;

  CSoundChoiceDlg(SoundDialogKind kind, const SoundChoice& initial, QWidget* parent = nullptr);
  ~CSoundChoiceDlg() override;

  // The setting chosen; valid once the dialog was accepted.
  [[nodiscard]] const SoundChoice& Choice() const { return choice_; }
  // Replaces the open-file dialog (tests).
  void SetFileAsker(FileAsker asker) { askFile_ = std::move(asker); }

  void accept() override;

  // The controls, for the widget tests.
  [[nodiscard]] QCheckBox* CustomBox() const { return custom_; }
  [[nodiscard]] QRadioButton* NoSoundButton() const { return noSound_; }
  [[nodiscard]] QRadioButton* BeepButton() const { return beep_; }
  [[nodiscard]] QRadioButton* FileButton() const { return fileSound_; }
  [[nodiscard]] QComboBox* FileList() const { return files_; }
  [[nodiscard]] QPushButton* BrowseButton() const { return browse_; }
  [[nodiscard]] QPushButton* PlayButton() const { return play_; }
  [[nodiscard]] QCheckBox* RepeatBox() const { return repeat_; }
  [[nodiscard]] QSpinBox* PauseMinutes() const { return minutes_; }
  [[nodiscard]] QSpinBox* PauseSeconds() const { return seconds_; }

 private:
  void BuildControls();
  void ShowSetting(const SoundChoice& initial);
  void FillFileList(int selected);
  void UpdateControls();
  void StopTestSound();
  void Browse();
  void PlayTestSound();
  [[nodiscard]] bool CustomOn() const;
  [[nodiscard]] std::string SelectedFile() const;
  [[nodiscard]] std::uint32_t PauseWord() const;
  [[nodiscard]] SoundChoice ChosenSetting(const SoundChoice& before) const;

  SoundDialogKind kind_;
  SoundChoice choice_;
  RecentSoundFiles recent_;
  SoundPlayer player_;
  FileAsker askFile_;

  QCheckBox* custom_ = nullptr;
  QRadioButton* noSound_ = nullptr;
  QRadioButton* beep_ = nullptr;
  QRadioButton* fileSound_ = nullptr;
  QComboBox* files_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* play_ = nullptr;
  QCheckBox* repeat_ = nullptr;
  QLabel* pauseLabel_ = nullptr;
  QSpinBox* minutes_ = nullptr;
  QSpinBox* seconds_ = nullptr;
};

}  // namespace nv
