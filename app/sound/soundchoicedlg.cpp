/*
 * A modal dialog for choosing a sound: none, the default beep, or a file from the recent-files
 * list or browsed for, with optional repetition and a pause of minutes and seconds. The reminder
 * variant adds a "custom sound" box that gates every other choice; the setup variant always counts
 * as custom. The constructor loads the recent list and shows the initial SoundChoice. Every toggle
 * then stops the test sound and re-derives which controls are enabled. On OK the controls are
 * folded back into a SoundChoice, and the recent list is saved only when the choice is custom.
 */
#include "app/sound/soundchoicedlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "core/applicationtitle.h"
#include "core/event.h"
#include "core/wavefile.h"
#include "platform/api/services.h"

namespace nv {

namespace {

constexpr int kMaxPauseMinutes = 99;
constexpr int kMaxPauseSeconds = 59;
// A repeating sound always pauses: 0:00 would restart it the moment it
// ends, so it counts and is stored as 0:01.
constexpr std::uint32_t kShortestPause = 1;
// soundWord packs the sound kind in its low 16 bits, and bit 16 marks repetition.
constexpr std::uint32_t kRepeatFlag = 1u << 16;
constexpr std::uint32_t kKindMask = 0xFFFF;

// The open-file dialog's filters. The classic "name|*.a;*.b" pairs in Qt's
// "name (*.a *.b)" form; the upper-case patterns are there because file
// names are told apart by case here, and sounds copied from other systems
// are often called ALARM.WAV.
const QStringList& AudioFileFilters() {
  // Built once on first use and returned by reference on every later call.
  static const QStringList filters = {
      QStringLiteral("All supported types (*.wav *.mid *.rmi *.WAV *.MID *.RMI)"),
      QStringLiteral("Microsoft Waveform Audio Files (*.wav *.WAV)"),
      QStringLiteral("MIDI Files (*.mid *.rmi *.MID *.RMI)"),
      QStringLiteral("All Files (*)"),
  };
  return filters;
}

std::string AskForSoundFile(QWidget* parent, const std::string& folder) {
  QFileDialog dialog(parent, QStringLiteral("Open Audio File"), QString::fromStdString(folder));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(AudioFileFilters());
  dialog.setDefaultSuffix(QStringLiteral("wav"));
  // Returns an empty string on Cancel. Callers treat empty as "nothing chosen".
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst().toStdString();
}

// Seconds show with two digits, as a clock does: 1:05, not 1:5.
class SecondsSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QString textFromValue(int value) const override {
    // Pads to two digits: 5 shows as "05", so the pair reads 1 min 05 s.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
  }
};

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of('/');
  // Keeps the trailing slash so a file name can be appended: "/snd/a.wav" gives "/snd/". A path
  // with no slash gives an empty folder.
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Where "Bro&wse" starts: beside the chosen file, else the program's sounds.
std::string BrowseFolder(const std::string& selected) {
  if (!selected.empty()) return FolderOf(selected);
  return platform::Current().programFolder->Path() + "Sounds/";
}

}  // namespace

void SoundChoice::ApplyTo(CEvent& event) const {
  // The custom flag is always written. Without it, the sound word and pause are left as they were
  // and only the file name and the pause flag are cleared.
  event.SetFlag(kFlagCustomSound, customSound);
  if (!customSound) {
    event.SetFlag(kFlagRepeatPauseSet, false);
    event.soundFile.clear();
    return;
  }
  event.soundWord = soundWord;
  event.soundFile = file;
  // Without repetition, the pause flag and value stay as the event had them.
  if (Repeats()) {
    event.SetFlag(kFlagRepeatPauseSet, true);
    event.repeatPause = repeatPause;
  }
}

CSoundChoiceDlg::CSoundChoiceDlg(SoundDialogKind kind, const SoundChoice& initial, QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      choice_(initial),
      recent_(RecentSoundFiles::Load()),
      askFile_(&AskForSoundFile) {
  setWindowTitle(kind == SoundDialogKind::kReminderSound ? QStringLiteral("Reminder Sound")
                                                          : QStringLiteral("Setup Sound"));
  BuildControls();
  ShowSetting(initial);
  // finished fires for OK, Cancel and Escape alike, so a test sound never outlives the dialog.
  connect(this, &QDialog::finished, this, [this] { StopTestSound(); });
}

CSoundChoiceDlg::~CSoundChoiceDlg() = default;

void CSoundChoiceDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);

  custom_ = new QCheckBox(QStringLiteral("&Use custom sound options"), this);
  layout->addWidget(custom_);
  // The box is hidden rather than removed for the setup variant, because CustomOn checks the
  // variant before the box.
  custom_->setVisible(kind_ == SoundDialogKind::kReminderSound);

  auto* soundBox = new QGroupBox(QStringLiteral("Sound"), this);
  auto* soundGrid = new QGridLayout(soundBox);
  noSound_ = new QRadioButton(QStringLiteral("&No sound"), soundBox);
  beep_ = new QRadioButton(QStringLiteral("Default &beep"), soundBox);
  fileSound_ = new QRadioButton(QStringLiteral("Sound &file:"), soundBox);
  files_ = new QComboBox(soundBox);
  files_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  files_->setMinimumContentsLength(24);
  browse_ = new QPushButton(QStringLiteral("Bro&wse"), soundBox);
  play_ = new QPushButton(QStringLiteral("&Play"), soundBox);
  play_->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
  soundGrid->addWidget(noSound_, 0, 0, 1, 3);
  soundGrid->addWidget(beep_, 1, 0, 1, 3);
  soundGrid->addWidget(fileSound_, 2, 0);
  soundGrid->addWidget(files_, 2, 1, 1, 2);
  soundGrid->addWidget(browse_, 3, 1, Qt::AlignRight);
  soundGrid->addWidget(play_, 3, 2);
  soundGrid->setColumnStretch(1, 1);
  layout->addWidget(soundBox);

  auto* repeatBox = new QGroupBox(QStringLiteral("Repetition"), this);
  auto* repeatLayout = new QVBoxLayout(repeatBox);
  repeat_ = new QCheckBox(QStringLiteral("&Repeat sound"), repeatBox);
  repeatLayout->addWidget(repeat_);
  auto* pauseRow = new QHBoxLayout();
  pauseLabel_ = new QLabel(QStringLiteral("P&ause between sounds:"), repeatBox);
  minutes_ = new QSpinBox(repeatBox);
  minutes_->setRange(0, kMaxPauseMinutes);
  minutes_->setSuffix(QStringLiteral(" min"));
  seconds_ = new SecondsSpinBox(repeatBox);
  seconds_->setRange(0, kMaxPauseSeconds);
  seconds_->setSuffix(QStringLiteral(" s"));
  pauseLabel_->setBuddy(minutes_);
  pauseRow->addSpacing(20);
  pauseRow->addWidget(pauseLabel_);
  pauseRow->addWidget(minutes_);
  pauseRow->addWidget(seconds_);
  pauseRow->addStretch(1);
  repeatLayout->addLayout(pauseRow);
  layout->addWidget(repeatBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  // A fixed-size layout makes the dialog take exactly its contents' size and keeps the user from
  // resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(buttons, &QDialogButtonBox::accepted, this, &CSoundChoiceDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CSoundChoiceDlg::reject);
  connect(browse_, &QPushButton::clicked, this, &CSoundChoiceDlg::Browse);
  connect(play_, &QPushButton::clicked, this, &CSoundChoiceDlg::PlayTestSound);
  // Every change of the choice silences the sound being tried.
  for (QAbstractButton* choice : {static_cast<QAbstractButton*>(custom_),
                                  static_cast<QAbstractButton*>(noSound_),
                                  static_cast<QAbstractButton*>(beep_),
                                  static_cast<QAbstractButton*>(fileSound_),
                                  static_cast<QAbstractButton*>(repeat_)}) {
    connect(choice, &QAbstractButton::toggled, this, [this] {
      StopTestSound();
      UpdateControls();
    });
  }
  connect(files_, &QComboBox::currentIndexChanged, this, [this] { StopTestSound(); });
}

void CSoundChoiceDlg::ShowSetting(const SoundChoice& initial) {
  const std::uint32_t kind = initial.soundWord & kKindMask;
  // With a non-empty list the newest file is preselected; -1 leaves the combo box empty when there
  // is nothing to offer.
  int selected = recent_.Paths().empty() ? -1 : 0;
  // The item's own file is offered even when it is not among the recent
  // ones, so OK without touching the list keeps it.
  if (kind == kSoundFile && !initial.file.empty()) selected = recent_.Add(initial.file);
  FillFileList(selected);

  custom_->setChecked(initial.customSound);
  if (kind == kSoundNone) {
    noSound_->setChecked(true);
  } else if (kind == kSoundFile) {
    fileSound_->setChecked(true);
  } else {
    beep_->setChecked(true);
  }
  // Repetition shows as off for "no sound" even when the stored word carries the repeat bit.
  repeat_->setChecked(kind != kSoundNone && initial.Repeats());
  // The stored pause has minutes in the high 16 bits and seconds in the low 16. Values beyond the
  // spin boxes' ranges are clamped, so 120 minutes shows as 99.
  minutes_->setValue(std::min<int>(static_cast<int>(initial.repeatPause >> 16), kMaxPauseMinutes));
  seconds_->setValue(std::min<int>(static_cast<int>(initial.repeatPause & 0xFFFF), kMaxPauseSeconds));
  UpdateControls();
}

void CSoundChoiceDlg::FillFileList(int selected) {
  // Blocked so that clearing and refilling the list does not emit currentIndexChanged once per
  // step.
  const QSignalBlocker quiet(files_);
  files_->clear();
  for (const std::string& path : recent_.Paths()) {
    const QString full = QString::fromStdString(path);
    // Each item shows only the file name, while its data and tooltip hold the full path that
    // SelectedFile returns.
    files_->addItem(QString::fromStdString(FileNameWithoutFolder(path)), full);
    files_->setItemData(files_->count() - 1, full, Qt::ToolTipRole);
  }
  files_->setCurrentIndex(selected);
}

bool CSoundChoiceDlg::CustomOn() const {
  return kind_ == SoundDialogKind::kSetupSound || custom_->isChecked();
}

void CSoundChoiceDlg::UpdateControls() {
  const bool custom = CustomOn();
  for (QRadioButton* choice : {noSound_, beep_, fileSound_}) choice->setEnabled(custom);
  const bool fromFile = custom && fileSound_->isChecked();
  files_->setEnabled(fromFile);
  browse_->setEnabled(fromFile);
  play_->setEnabled(fromFile);
  // Choosing "no sound" clears repetition. The signal is blocked so that the toggled handler does
  // not call UpdateControls again from inside this call.
  if (noSound_->isChecked() && repeat_->isChecked()) {
    const QSignalBlocker quiet(repeat_);
    repeat_->setChecked(false);
  }
  repeat_->setEnabled(custom && !noSound_->isChecked());
  // The pause fields follow the enabled state too, so a checked but disabled repeat box leaves
  // them greyed.
  const bool pause = repeat_->isEnabled() && repeat_->isChecked();
  pauseLabel_->setEnabled(pause);
  minutes_->setEnabled(pause);
  seconds_->setEnabled(pause);
}

void CSoundChoiceDlg::StopTestSound() { player_.Stop(); }

std::string CSoundChoiceDlg::SelectedFile() const {
  // Returns the full path from the item's data, not the shown name; it is empty when nothing is
  // selected.
  return files_->currentIndex() < 0 ? std::string() : files_->currentData().toString().toStdString();
}

std::uint32_t CSoundChoiceDlg::PauseWord() const {
  const auto minutes = static_cast<std::uint32_t>(minutes_->value());
  const auto seconds = static_cast<std::uint32_t>(seconds_->value());
  // 0 min 00 s becomes the shortest pause. Otherwise 1 min 05 s packs to (1 << 16) | 5.
  if (minutes == 0 && seconds == 0) return kShortestPause;
  return minutes << 16 | seconds;
}

void CSoundChoiceDlg::Browse() {
  const std::string path = askFile_(this, BrowseFolder(SelectedFile()));
  if (path.empty()) return;
  // The browsed file goes to the front of the list, or keeps its place if it was already listed,
  // and is selected.
  FillFileList(recent_.Add(path));
  StopTestSound();
}

void CSoundChoiceDlg::PlayTestSound() {
  int delayMs = 0;
  if (repeat_->isChecked()) {
    const std::uint32_t pause = PauseWord();
    // Unpacks the pause word into milliseconds: 1 min 05 s gives (1 * 60 + 5) * 1000 = 65000.
    // Without repetition the delay stays 0.
    delayMs = static_cast<int>(((pause >> 16) * 60 + (pause & 0xFFFF)) * 1000);
  }
  player_.SetAndPlay(SelectedFile(), delayMs);
}

SoundChoice CSoundChoiceDlg::ChosenSetting(const SoundChoice& before) const {
  SoundChoice chosen = before;
  chosen.customSound = CustomOn();
  // Turning custom sound off keeps the earlier sound word and pause and drops only the file.
  if (!chosen.customSound) {
    chosen.file.clear();
    return chosen;
  }
  const std::uint32_t kind = noSound_->isChecked() ? kSoundNone
                             : beep_->isChecked()  ? kSoundBeep
                                                   : kSoundFile;
  const bool repeats = repeat_->isChecked();
  chosen.soundWord = (repeats ? kRepeatFlag : 0u) | kind;
  chosen.file = kind == kSoundFile ? SelectedFile() : std::string();
  // The pause is written only when repeating; otherwise the earlier pause value is carried over
  // unchanged.
  if (repeats) chosen.repeatPause = PauseWord();
  return chosen;
}

void CSoundChoiceDlg::accept() {
  // A file choice with an empty list would store no file. The dialog beeps where a sound device
  // exists, moves focus to the list, warns, and stays open.
  if (CustomOn() && fileSound_->isChecked() && SelectedFile().empty()) {
    if (platform::SoundDevice* sound = platform::Current().sound) {
      sound->Beep(platform::BeepKind::kExclamation);
    }
    files_->setFocus();
    platform::MessageRequest warning;
    warning.text = "Please specify a sound file name.";
    warning.caption = kApplicationTitle;
    warning.icon = platform::MessageIcon::kWarning;
    platform::Current().messageBoxes->Show(warning);
    return;
  }
  StopTestSound();
  choice_ = ChosenSetting(choice_);
  // The recent list, including any browsed files, is written only for a custom choice.
  if (choice_.customSound) recent_.Save();
  QDialog::accept();
}

}  // namespace nv
