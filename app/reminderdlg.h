#pragma once

// The reminder window of one due event: the event's type, the occurrence,
// its name and notes, the sound, and the answers — accept the occurrence,
// snooze it, delete the event. Each answer re-reads the stored event by its
// record key, changes it, stores it through the event list at once and
// closes the window. Any number of reminder windows may be open together,
// one per event; they cascade over the work area and are owned by the
// hidden frame.
//
// The window draws its own caption (remindercaption.h) and has no close
// button: closing it any other way only beeps, because a reminder ends only
// through an answer, its time limit, or the program's shutdown. It stays an
// ordinary top-level window with a task bar entry, so a reminder that ends
// up behind other windows or minimized can always be found again.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/remindercontent.h"
#include "core/datetime.h"
#include "core/event.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSizeGrip;

namespace nv {

class CEventType;
class CMainFrame;
class CReminderCaption;
class SoundPlayer;

class CReminderDlg : public QWidget {
  Q_OBJECT

 public:
  // Opens the window for a copy of `event`, registered with the frame;
  // nullptr when the window cannot be created.
  static CReminderDlg* Create(CMainFrame& frame, const CEvent& event);
  // The editor's size-setting preview for `event` (modal): the window's size
  // word (0 for the design size) when the user saves, nothing on "Close".
  // Stores nothing itself.
  static std::optional<std::uint32_t> RunSizeSetting(CMainFrame& frame, const CEvent& event,
                                                     QWidget* owner);
  ~CReminderDlg() override;

  [[nodiscard]] std::uint16_t RecordKey() const { return event_.recordKey; }
  [[nodiscard]] const ReminderContent& Content() const { return content_; }

  // The answers and the window menu's commands, by command number; each
  // answer does nothing while the window is collapsed.
  void OnCommand(int id);
  [[nodiscard]] bool IsCommandEnabled(int id) const;
  // The window menu as it stands now (the caption icon and a right click on
  // the caption open it).
  void FillWindowMenu(QMenu& menu);

  // "Hide when the time is over": once the occurrence has ended, accepts it
  // as the Accept answer does and closes. Returns 0 or a LibError.
  int CheckTimeLimit(const DateTime& now);
  // Sound was switched off for the program, or the user stopped the
  // repetition: the player stops for good.
  void StopSound();
  // Off while a storage question is up, so a stray click cannot answer.
  void EnableControls(bool enable);
  [[nodiscard]] bool ControlsEnabled() const { return controlsEnabled_; }
  // A change of the "C&enter title text" option.
  void SetTitleCentred(bool centred);

  [[nodiscard]] bool IsMinimized() const { return isMinimized(); }
  void MinimizeWindow();
  void RestoreWindow();
  [[nodiscard]] bool IsCollapsed() const { return collapsed_; }
  [[nodiscard]] bool IsAlwaysOnTop() const { return onTop_; }
  [[nodiscard]] QSize DesignSize() const { return designSize_; }
  [[nodiscard]] CReminderCaption* Caption() const { return caption_; }

 signals:
  // The size-setting variant was answered.
  void finished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Mode { kReminder, kSizeSetting };

  CReminderDlg(CMainFrame& frame, const CEvent& event, Mode mode);

  void BuildControls();
  void Fill();
  void FillSnoozeAmounts();
  void ApplyTypeLook(const CEventType* type);
  void FitTextToColumn();
  void TakeDesignSize();
  void Position();
  void ShowAsSettingsSay();
  void StartSound();
  [[nodiscard]] const CEventType* Type() const;
  void OpenWindowMenuAt(const QPoint& globalPosition);

  void Accept();
  void Snooze();
  void Delete();
  void SaveSize();
  void FinishSizeSetting();
  void ToggleCollapsed();
  void SetOnTop(bool onTop);
  void StopSoundRepetition();
  [[nodiscard]] std::uint32_t CurrentSizeWord() const;
  void CloseAfterAnswer();
  void BringNextReminderForward();

  CMainFrame& frame_;
  CEvent event_;
  Mode mode_;
  ReminderContent content_;

  QSize designSize_;
  int expandedHeight_ = 0;
  bool collapsed_ = false;
  bool onTop_ = false;
  bool controlsEnabled_ = true;
  bool soundStopped_ = false;
  // Set once an answer (or the time limit) ends the window; only then may
  // it close.
  bool closeAllowed_ = false;
  // The size-setting variant's result.
  std::optional<std::uint32_t> savedSize_;

  std::unique_ptr<SoundPlayer> sound_;

  CReminderCaption* caption_ = nullptr;
  QWidget* body_ = nullptr;
  QLabel* name_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* delete_ = nullptr;
  QLabel* parking_ = nullptr;
  QComboBox* snoozeAmount_ = nullptr;
  QCheckBox* beforeStart_ = nullptr;
  QPushButton* snooze_ = nullptr;
  QSizeGrip* sizeGrip_ = nullptr;
};

}  // namespace nv
