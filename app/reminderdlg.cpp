#include "app/reminderdlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <new>

#include "app/commandids.h"
#include "app/dateformats.h"
#include "app/fontsetting.h"
#include "app/mainframe.h"
#include "app/remindercascade.h"
#include "app/remindercaption.h"
#include "app/sound/soundplayer.h"
#include "core/amounttext.h"
#include "core/remindertiming.h"
#include "platform/api/services.h"
#include "platform/linux/trimworkingset.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "storage/liberror.h"
#include "storage/libraryreports.h"

namespace nv {
namespace {

constexpr const char* kAcceptText = "&Accept";
constexpr const char* kOpenText = "&Open...";
constexpr const char* kDeleteText = "&Delete";
constexpr const char* kParkingText = "&Click Snooze to be reminded again after:";
constexpr const char* kBeforeStartText = "&before start";
constexpr const char* kSnoozeText = "&Snooze";
constexpr const char* kOtherAmountText = "Other...";
constexpr const char* kSaveSizeText = "Sa&ve Size";
constexpr const char* kCloseText = "&Close";
constexpr const char* kStopSoundText = "St&op repetition of sound";
constexpr const char* kCollapseText = "Collapse/Expand &window";
constexpr const char* kAlwaysOnTopText = "Always on &Top";
constexpr const char* kMinimizeText = "Mi&nimize";
constexpr const char* kCloseMenuText = "&Close";
constexpr const char* kDeleteQuestion = "Do you want to delete the event?";
constexpr const char* kDeleteRecurringQuestion = "Do you want to delete the recurring event?";

// The window's frame: a hairline around the caption and the body, since
// the window draws its own caption and has no system frame.
constexpr int kBorderWidth = 1;
// The body's margins and spacing, in device-independent pixels.
constexpr int kBodyMarginX = 16;
constexpr int kBodyMarginTop = 12;
constexpr int kBodyMarginBottom = 14;
constexpr int kBodySpacingX = 16;
constexpr int kBodySpacingY = 8;
// The name is measured word-wrapped at the width its column gets, but never
// narrower than this; a name that needs more lines than one makes its line
// taller and moves what lies below it down.
constexpr int kNameMeasureWidth = 200;
// Without a font of the type, the name reads as a heading: the window's
// font in bold, a little larger.
constexpr qreal kNameScale = 1.2;
// Room for the notes: at least this many lines, and as many as longer notes
// need up to the maximum, so an agenda can be read without scrolling a
// slot; beyond it the notes scroll, and the window stays a reminder, not a
// document viewer (it still fits a 1366x768 screen).
constexpr int kNotesMinLines = 3;
constexpr int kNotesMaxLines = 10;
// The narrowest design: room for the snooze row without squeezing. A long
// title widens the window up to the widest design, beyond which it is cut.
constexpr int kMinDesignWidth = 460;
constexpr int kMaxDesignWidth = 640;
constexpr int kSnoozeAmountMinChars = 16;
// The size grip in the bottom-right corner, which stands in for a sizing
// border the frameless window does not have.
constexpr int kSizeGripSize = 12;
// How strongly the type's background colour tints the body: enough to tell
// the types apart at a glance, little enough to keep every text readable.
constexpr qreal kBodyTint = 0.22;
// Below this contrast the type's text colour is not used for the name on
// the tint.
constexpr qreal kMinTextContrast = 3.0;
// The caption keeps the type's own pair unless it is plainly unreadable
// (white on pink); then the text turns black or white, whichever reads.
constexpr qreal kMinCaptionContrast = 2.5;

QString Text(const char* text) { return QString::fromUtf8(text); }
QString Text(const std::string& text) { return QString::fromStdString(text); }

// Colours are stored as 0xBBGGRR.
QColor ColourOf(std::uint32_t stored) {
  return QColor(static_cast<int>(stored & 0xFF), static_cast<int>((stored >> 8) & 0xFF),
                static_cast<int>((stored >> 16) & 0xFF));
}

QColor Mix(const QColor& over, const QColor& under, qreal amount) {
  const auto mix = [amount](int a, int b) { return static_cast<int>(a * amount + b * (1 - amount)); };
  return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                mix(over.blue(), under.blue()));
}

qreal Luminance(const QColor& colour) {
  const auto channel = [](qreal c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

qreal Contrast(const QColor& a, const QColor& b) {
  const qreal la = Luminance(a);
  const qreal lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& background, const QColor& text, qreal minContrast) {
  if (Contrast(text, background) >= minContrast) return text;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  return Contrast(black, background) >= Contrast(white, background) ? black : white;
}

QPixmap PixmapOf(const Icon& icon) {
  if (icon.IsNull()) return {};
  // Icon pixels are straight-alpha 0xAARRGGBB, which is QImage's ARGB32.
  QImage image(icon.Width(), icon.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < icon.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < icon.Width(); ++x) line[x] = icon.Pixel(x, y);
  }
  return QPixmap::fromImage(image);
}

QIcon TypeIcon(const CEventTypeList& types, int typeIndex) {
  QIcon icon;
  for (const IconList* list : {&types.SmallIcons(), &types.LargeIcons()}) {
    const bool known = typeIndex >= 0 && typeIndex < list->Count();
    const Icon& picture = known ? list->At(typeIndex) : types.UndefinedIcon(list->IconSize());
    const QPixmap pixmap = PixmapOf(picture);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

platform::MessageAnswer ShowMessage(const std::string& text, platform::MessageIcon icon,
                                    platform::MessageButtons buttons, bool suspendReminders) {
  platform::MessageRequest request;
  request.text = text;
  request.caption = kApplicationTitle;
  request.icon = icon;
  request.buttons = buttons;
  request.suspendReminders = suspendReminders;
  return platform::Current().messageBoxes->Show(request);
}

void ShowWarning(const std::string& text) {
  (void)ShowMessage(text, platform::MessageIcon::kWarning, platform::MessageButtons::kOk, false);
}

// Reads the stored version of the event, lets `change` work on it and
// rewrites it through the event list (which also closes this window's
// registration and refreshes the due set).
template <typename Change>
int RewriteStored(CEventList& events, std::uint16_t recordKey, Change change) {
  try {
    auto stored = std::make_unique<CEvent>(CEvent::ForLoading{}, recordKey);
    int result = events.Read(*stored);
    if (result != kLibOk) return result;
    if (!change(*stored)) return kLibOk;
    return events.Modify(stored);
  } catch (const std::bad_alloc&) {
    return kLibOutOfMemory;
  }
}

// The label that holds the keyboard focus when a reminder takes the
// foreground. Whatever the user was typing into another window must not
// answer the reminder, so every key but Tab and Shift is swallowed here,
// mnemonics included; Tab moves on to the controls.
class FocusParkingLabel : public QLabel {
 public:
  FocusParkingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFocusPolicy(Qt::TabFocus);
  }

 protected:
  bool event(QEvent* event) override {
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (keyEvent && !MovesFocus(static_cast<QKeyEvent*>(event)->key())) {
      event->accept();
      return true;
    }
    return QLabel::event(event);
  }

  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }

 private:
  static bool MovesFocus(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift;
  }
};

}  // namespace

// ---- Creation ---------------------------------------------------------------

CReminderDlg* CReminderDlg::Create(CMainFrame& frame, const CEvent& event) {
  auto* window = new CReminderDlg(frame, event, Mode::kReminder);
  frame.RegisterReminderWindow(window);
  window->Position();
  if (!frame.Events().ControlsEnabled()) window->EnableControls(false);
  window->ShowAsSettingsSay();
  window->StartSound();
  return window;
}

std::optional<std::uint32_t> CReminderDlg::RunSizeSetting(CMainFrame& frame, const CEvent& event,
                                                          QWidget* owner) {
  CReminderDlg window(frame, event, Mode::kSizeSetting);
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  window.setWindowModality(Qt::ApplicationModal);
  const QRect over = owner != nullptr ? owner->window()->frameGeometry()
                                      : QGuiApplication::primaryScreen()->availableGeometry();
  QRect placed(QPoint(), window.size());
  placed.moveCenter(over.center());
  window.move(placed.topLeft());
  QEventLoop loop;
  connect(&window, &CReminderDlg::finished, &loop, &QEventLoop::quit);
  window.show();
  window.raise();
  window.activateWindow();
  loop.exec();
  return window.savedSize_;
}

CReminderDlg::CReminderDlg(CMainFrame& frame, const CEvent& event, Mode mode)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      frame_(frame),
      event_(event),
      mode_(mode) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("reminderWindow"));
  BuildControls();
  Fill();
  TakeDesignSize();
}

CReminderDlg::~CReminderDlg() {
  if (sound_) sound_->Stop();
  if (mode_ != Mode::kReminder) return;
  frame_.UnregisterReminderWindow(this);
  // The window's icons, fonts and sound are gone: while the program sits
  // in the tray, give the memory back.
  if (frame_.MainWindow() == nullptr) platform::TrimWorkingSet();
}

void CReminderDlg::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
  root->setSpacing(0);

  caption_ = new CReminderCaption(this);
  root->addWidget(caption_);
  connect(caption_, &CReminderCaption::iconClicked, this,
          [this] { OpenWindowMenuAt(body_->mapToGlobal(QPoint(0, 0))); });
  connect(caption_, &CReminderCaption::menuRequested, this, &CReminderDlg::OpenWindowMenuAt);
  connect(caption_, &CReminderCaption::doubleClicked, this,
          [this] { OnCommand(cmd::kSysCollapseExpand); });
  connect(caption_, &CReminderCaption::buttonClicked, this, [this](CReminderCaption::Button button) {
    switch (button) {
      case CReminderCaption::Button::kMinimize: MinimizeWindow(); break;
      case CReminderCaption::Button::kAlwaysOnTop: OnCommand(cmd::kSysAlwaysOnTop); break;
      case CReminderCaption::Button::kCollapse: OnCommand(cmd::kSysCollapseExpand); break;
      case CReminderCaption::Button::kNone: break;
    }
  });

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("body"));
  body_->setAutoFillBackground(true);
  root->addWidget(body_, 1);

  auto* grid = new QGridLayout(body_);
  grid->setContentsMargins(kBodyMarginX, kBodyMarginTop, kBodyMarginX, kBodyMarginBottom);
  grid->setHorizontalSpacing(kBodySpacingX);
  grid->setVerticalSpacing(kBodySpacingY);

  name_ = new QLabel(body_);
  name_->setObjectName(QStringLiteral("name"));
  name_->setWordWrap(true);
  name_->setTextFormat(Qt::PlainText);
  name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  name_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  notes_ = new QPlainTextEdit(body_);
  notes_->setObjectName(QStringLiteral("notes"));
  notes_->setReadOnly(true);
  notes_->setFrameShape(QFrame::NoFrame);
  notes_->viewport()->setAutoFillBackground(false);
  notes_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
  notes_->document()->setDocumentMargin(0);
  notes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The notes take the room the window has; their own size wish (a large
  // text box) would make every reminder tall.
  notes_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

  accept_ = new QPushButton(Text(mode_ == Mode::kSizeSetting ? kSaveSizeText : kAcceptText), body_);
  open_ = new QPushButton(Text(kOpenText), body_);
  delete_ = new QPushButton(Text(kDeleteText), body_);
  accept_->setDefault(true);
  for (QPushButton* button : {accept_, open_, delete_}) button->setAutoDefault(false);
  connect(accept_, &QPushButton::clicked, this, [this] { OnCommand(cmd::kReminderAccept); });
  connect(open_, &QPushButton::clicked, this, [this] { OnCommand(cmd::kReminderOpen); });
  connect(delete_, &QPushButton::clicked, this, [this] { OnCommand(cmd::kReminderDelete); });

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(6);
  buttons->addWidget(accept_);
  buttons->addWidget(open_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);

  auto* separator = new QFrame(body_);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);

  parking_ = new FocusParkingLabel(Text(kParkingText), body_);
  parking_->setObjectName(QStringLiteral("parking"));

  snoozeAmount_ = new QComboBox(body_);
  snoozeAmount_->setObjectName(QStringLiteral("snoozeAmount"));
  snoozeAmount_->setEditable(true);
  snoozeAmount_->setInsertPolicy(QComboBox::NoInsert);
  snoozeAmount_->setMinimumContentsLength(kSnoozeAmountMinChars);
  snoozeAmount_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  parking_->setBuddy(snoozeAmount_);
  // "Other..." invites a typed amount: the field empties for it.
  connect(snoozeAmount_, &QComboBox::activated, this, [this](int index) {
    if (index != snoozeAmount_->count() - 1) return;
    snoozeAmount_->setEditText(QString());
    snoozeAmount_->lineEdit()->setFocus();
  });

  beforeStart_ = new QCheckBox(Text(kBeforeStartText), body_);
  snooze_ = new QPushButton(Text(mode_ == Mode::kSizeSetting ? kCloseText : kSnoozeText), body_);
  snooze_->setAutoDefault(false);
  connect(snooze_, &QPushButton::clicked, this, [this] { OnCommand(cmd::kReminderSnooze); });

  auto* snoozeRow = new QHBoxLayout;
  snoozeRow->setSpacing(10);
  snoozeRow->addWidget(snoozeAmount_);
  snoozeRow->addWidget(beforeStart_);
  snoozeRow->addStretch(1);
  snoozeRow->addWidget(snooze_);

  grid->addWidget(name_, 0, 0);
  grid->addWidget(notes_, 1, 0);
  grid->addLayout(buttons, 0, 1, 2, 1);
  grid->addWidget(separator, 2, 0, 1, 2);
  grid->addWidget(parking_, 3, 0, 1, 2);
  grid->addLayout(snoozeRow, 4, 0, 1, 2);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);

  // Tab leaves the parking label for the snooze row first: snoozing is the
  // answer a busy user gives most.
  setTabOrder(parking_, snoozeAmount_);
  setTabOrder(snoozeAmount_, beforeStart_);
  setTabOrder(beforeStart_, snooze_);
  setTabOrder(snooze_, accept_);
  setTabOrder(accept_, open_);
  setTabOrder(open_, delete_);
  setTabOrder(delete_, notes_);

  sizeGrip_ = new QSizeGrip(this);
  sizeGrip_->setFixedSize(kSizeGripSize, kSizeGripSize);
}

// ---- Filling ------------------------------------------------------------------

const CEventType* CReminderDlg::Type() const {
  const CEventTypeList& types = frame_.Types();
  if (event_.typeIndex < 0 || event_.typeIndex >= types.Count()) return nullptr;
  return &types.Get(event_.typeIndex);
}

void CReminderDlg::Fill() {
  const AppSettings& settings = frame_.Settings();
  const CEventType* type = Type();
  ReminderContext context;
  context.now = DateTime::Now();
  context.horizon = frame_.Events().Horizon();
  context.rememberSnoozePeriod = settings.rememberSnoozePeriod;
  context.defaultSnooze = settings.DefaultSnooze();
  if (type != nullptr) {
    context.typeSound = {type->soundWord, type->soundFile, type->repeatPause};
  } else {
    const UndefinedEventType& undefined = frame_.Types().UndefinedType();
    context.typeSound = {undefined.soundWord, undefined.soundFile, undefined.repeatPause};
  }
  content_ = FillReminder(event_, context);
  if (mode_ == Mode::kSizeSetting) content_.title = ReminderTitleAt(event_, context.now);

  caption_->SetTitle(Text(content_.title));
  caption_->SetTitleCentred(settings.centerTitleText);
  setWindowTitle(Text(content_.title));
  name_->setText(Text(content_.nameLine));
  notes_->setPlainText(Text(event_.notes));

  FillSnoozeAmounts();
  beforeStart_->setEnabled(content_.beforeStartAllowed);

  const QIcon icon = TypeIcon(frame_.Types(), event_.typeIndex);
  setWindowIcon(icon);
  caption_->SetIcon(icon);
  if (content_.recurring && settings.hideDeleteForRecurring) delete_->hide();
  // The event editor is not part of the program yet.
  open_->setEnabled(false);
  if (mode_ == Mode::kSizeSetting) {
    delete_->setEnabled(false);
    snoozeAmount_->setEnabled(false);
    beforeStart_->setEnabled(false);
  }
  ApplyTypeLook(type);
}

void CReminderDlg::FillSnoozeAmounts() {
  const TimeSetting offered = content_.offeredSnooze;
  int selected = -1;
  for (const TimeSetting amount : StandardSnoozeAmounts()) {
    if (amount == offered) selected = snoozeAmount_->count();
    snoozeAmount_->addItem(Text(FormatTimeSetting(SettingUnit(amount), SettingCount(amount))));
  }
  snoozeAmount_->addItem(Text(kOtherAmountText));
  if (selected >= 0) {
    snoozeAmount_->setCurrentIndex(selected);
  } else {
    snoozeAmount_->setEditText(Text(FormatTimeSetting(SettingUnit(offered), SettingCount(offered))));
  }
}

void CReminderDlg::ApplyTypeLook(const CEventType* type) {
  const QPalette standard = palette();
  if (type == nullptr || !type->Has(kTypeFlagCustomColours)) {
    caption_->SetColours(standard.color(QPalette::Highlight), standard.color(QPalette::HighlightedText));
  } else {
    const QColor background = ColourOf(type->backgroundColour);
    const QColor text = ColourOf(type->textColour);
    caption_->SetColours(background, ReadableOn(background, text, kMinCaptionContrast));
    // The body carries a tint of the type's colour; the type's text colour
    // is kept for the name where it stays readable on that tint.
    QPalette tinted = body_->palette();
    const QColor tint = Mix(background, standard.color(QPalette::Window), kBodyTint);
    tinted.setColor(QPalette::Window, tint);
    body_->setPalette(tinted);
    if (Contrast(text, tint) >= kMinTextContrast) {
      QPalette namePalette = name_->palette();
      namePalette.setColor(QPalette::WindowText, text);
      name_->setPalette(namePalette);
    }
  }
  if (type != nullptr && type->Has(kTypeFlagCustomFont)) {
    const QFont typeFont = FontFromRecord(type->font);
    notes_->setFont(typeFont);
    QFont nameFont = typeFont;
    nameFont.setWeight(QFont::Bold);
    name_->setFont(nameFont);
  } else {
    QFont nameFont = font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * kNameScale);
    name_->setFont(nameFont);
  }
}

void CReminderDlg::FitTextToColumn() {
  const QFontMetrics nameMetrics(name_->font());
  const int nameWidth = std::max(name_->width(), kNameMeasureWidth);
  const QRect name = nameMetrics.boundingRect(QRect(0, 0, nameWidth, 0), Qt::TextWordWrap,
                                              name_->text());
  name_->setMinimumHeight(std::max(nameMetrics.height(), name.height()));

  const QFontMetrics notesMetrics(notes_->font());
  const int lineHeight = std::max(notesMetrics.lineSpacing(), notesMetrics.height());
  const QRect notes = notesMetrics.boundingRect(QRect(0, 0, std::max(1, notes_->width()), 0),
                                                Qt::TextWordWrap, notes_->toPlainText());
  const int lines =
      std::clamp((notes.height() + lineHeight - 1) / lineHeight, kNotesMinLines, kNotesMaxLines);
  // The editor counts a last line that ends exactly at its bottom edge as
  // cut and would offer a scroll bar for it: one pixel more.
  notes_->setMinimumHeight(lines * lineHeight + 1);
}

void CReminderDlg::TakeDesignSize() {
  adjustSize();
  QSize design = size();
  design.setWidth(std::clamp(design.width(), kMinDesignWidth, kMaxDesignWidth));
  // Laid out at the chosen width, the name and the notes learn how wide
  // their column is, and so how many lines they take; the window is hidden
  // still, so its layouts run only when asked.
  resize(design);
  layout()->setGeometry(rect());
  body_->layout()->setGeometry(body_->rect());
  FitTextToColumn();
  body_->updateGeometry();  // the new heights reach the window's layout at once
  layout()->invalidate();
  design.setHeight(layout()->totalMinimumSize().height());
  designSize_ = design;
  setMinimumSize(designSize_);
  resize(designSize_);
  if (event_.Has(kFlagWindowSizeSet)) {
    const int width = static_cast<int>(event_.reminderWindowSize & 0xFFFF);
    const int height = static_cast<int>(event_.reminderWindowSize >> 16);
    resize(QSize(width, height).expandedTo(designSize_));
  }
}

void CReminderDlg::StartSound() {
  const AppSettings& settings = frame_.Settings();
  if (!SoundMayPlay(frame_.SoundEnabled(), settings.soundOnlyInWindow, settings.soundWindow,
                    DateTime::Now())) {
    return;
  }
  const SoundSetting& sound = content_.sound;
  if (sound.Kind() != kSoundBeep && sound.Kind() != kSoundFile) return;
  sound_ = std::make_unique<SoundPlayer>();
  // The beep is what the player plays without a file.
  const std::string file = sound.Kind() == kSoundFile ? sound.soundFile : std::string();
  sound_->SetAndPlay(file, sound.RepeatDelayMs());
}

// ---- Position and showing ------------------------------------------------------

void CReminderDlg::Position() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect workArea = screen->availableGeometry();
  const QPoint cascaded = ReminderCascade::Shared().Next(size(), workArea);
  if (frame_.Settings().centerReminderWindows) {
    QRect centred(QPoint(), size());
    centred.moveCenter(workArea.center());
    move(centred.topLeft());
  } else {
    move(cascaded);
  }
}

void CReminderDlg::ShowAsSettingsSay() {
  const AppSettings& settings = frame_.Settings();
  const bool grabFocus = settings.grabFocus;
  const bool bringToTop = !grabFocus && settings.bringToTop;
  const bool alwaysOnTop = settings.reminderAlwaysOnTop;
  setAttribute(Qt::WA_ShowWithoutActivating, !grabFocus);
  if (bringToTop) {
    // Raised above everything once; it then stays the highest normal
    // window unless it is to stay on top.
    SetOnTop(true);
    show();
    if (!alwaysOnTop) SetOnTop(false);
    raise();
    return;
  }
  if (alwaysOnTop) SetOnTop(true);
  show();
  if (grabFocus) {
    raise();
    activateWindow();
    parking_->setFocus(Qt::ActiveWindowFocusReason);
  }
}

// ---- Commands -------------------------------------------------------------------

bool CReminderDlg::IsCommandEnabled(int id) const {
  switch (id) {
    case cmd::kReminderAccept:
    case cmd::kReminderSnooze:
    case cmd::kSysAccept:
      return !collapsed_ && controlsEnabled_;
    case cmd::kReminderDelete:
    case cmd::kSysDelete:
      return !collapsed_ && controlsEnabled_ && mode_ == Mode::kReminder;
    case cmd::kReminderOpen:
      return false;  // the event editor comes with the main window
    case cmd::kSysStopSound:
      return frame_.SoundEnabled() && !soundStopped_;
    case cmd::kSysCollapseExpand:
    case cmd::kSysAlwaysOnTop:
      return true;
    default:
      return false;
  }
}

void CReminderDlg::OnCommand(int id) {
  switch (id) {
    case cmd::kReminderAccept:
    case cmd::kSysAccept:
      if (IsCommandEnabled(id)) mode_ == Mode::kSizeSetting ? SaveSize() : Accept();
      break;
    case cmd::kReminderSnooze:
      if (!IsCommandEnabled(id)) break;
      if (mode_ == Mode::kSizeSetting) {
        FinishSizeSetting();
      } else {
        Snooze();
      }
      break;
    case cmd::kReminderDelete:
    case cmd::kSysDelete:
      if (IsCommandEnabled(id)) Delete();
      break;
    case cmd::kSysStopSound:  // also what the frame sends when sound goes off
      StopSoundRepetition();
      break;
    case cmd::kSysCollapseExpand: ToggleCollapsed(); break;
    case cmd::kSysAlwaysOnTop: SetOnTop(!onTop_); break;
    default: break;
  }
}

void CReminderDlg::FillWindowMenu(QMenu& menu) {
  const auto add = [this, &menu](const char* text, int id) {
    QAction* action = menu.addAction(Text(text));
    action->setData(id);
    action->setEnabled(IsCommandEnabled(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return action;
  };
  add(kAcceptText, cmd::kSysAccept);
  add(kDeleteText, cmd::kSysDelete);
  if (content_.sound.Kind() != kSoundNone && content_.sound.Repeats()) {
    menu.addSeparator();
    add(kStopSoundText, cmd::kSysStopSound);
  }
  menu.addSeparator();
  QAction* collapse = add(kCollapseText, cmd::kSysCollapseExpand);
  collapse->setCheckable(true);
  collapse->setChecked(collapsed_);
  QAction* onTop = add(kAlwaysOnTopText, cmd::kSysAlwaysOnTop);
  onTop->setCheckable(true);
  onTop->setChecked(onTop_);
  menu.addSeparator();
  QAction* minimize = menu.addAction(Text(kMinimizeText));
  connect(minimize, &QAction::triggered, this, &CReminderDlg::MinimizeWindow);
  // Shown greyed so the user sees that a reminder is not simply closed.
  menu.addAction(Text(kCloseMenuText))->setEnabled(false);
}

void CReminderDlg::OpenWindowMenuAt(const QPoint& globalPosition) {
  QMenu menu(this);
  FillWindowMenu(menu);
  menu.exec(globalPosition);
}

// ---- Answers ----------------------------------------------------------------------

void CReminderDlg::Accept() {
  const int result = frame_.AcceptStoredEvent(event_.recordKey);
  if (result != kLibOk) ReportLibError(result, true);
  // The occurrence is either accepted or cannot be; the window goes either way.
  CloseAfterAnswer();
}

void CReminderDlg::Snooze() {
  const std::string amount = snoozeAmount_->currentText().toStdString();
  const SnoozeChoice choice =
      ReadSnoozeChoice(amount, beforeStart_->isChecked(), content_.occurrence);
  std::string refusal = choice.result.message;
  int result = kLibOk;
  if (choice.result.Ok()) {
    const std::uint32_t sizeWord = CurrentSizeWord();
    result = RewriteStored(frame_.Events(), event_.recordKey, [&](CEvent& stored) {
      const SnoozeResult snoozed =
          nv::Snooze(stored, content_.occurrence, choice.span, choice.unit, choice.count, sizeWord);
      refusal = snoozed.message;
      return snoozed.Ok();
    });
  }
  if (result == kLibOk && !refusal.empty()) {
    ShowWarning(refusal);
    snoozeAmount_->setFocus();
    return;
  }
  if (result != kLibOk) {
    ReportLibError(result, true);
    // A corrupted library will not take the snooze however often it is
    // tried; any other failure may pass on a second try.
    if (result != kLibCorrupted) return;
  }
  CloseAfterAnswer();
}

void CReminderDlg::Delete() {
  const char* question = content_.recurring ? kDeleteRecurringQuestion : kDeleteQuestion;
  const platform::MessageAnswer answer = ShowMessage(
      question, platform::MessageIcon::kWarning, platform::MessageButtons::kYesNo, true);
  if (answer != platform::MessageAnswer::kYes) return;
  const int result = frame_.Events().Delete(event_.recordKey);
  if (result != kLibOk) ReportLibError(result, true);
  CloseAfterAnswer();
}

void CReminderDlg::SaveSize() {
  savedSize_ = CurrentSizeWord();
  FinishSizeSetting();
}

void CReminderDlg::FinishSizeSetting() {
  hide();
  emit finished();
}

std::uint32_t CReminderDlg::CurrentSizeWord() const {
  // The restored size counts, not the collapsed bar or a minimized window.
  const QSize normal = normalGeometry().isValid() && (isMinimized() || isMaximized())
                           ? normalGeometry().size()
                           : QSize(width(), collapsed_ ? expandedHeight_ : height());
  if (!normal.isValid()) return kWindowSizeUnread;
  return WindowSizeWord(normal.width(), normal.height(), designSize_.width(), designSize_.height());
}

int CReminderDlg::CheckTimeLimit(const DateTime& now) {
  const bool noLimit = content_.timeLimit == DateTime();
  if (noLimit || now <= content_.timeLimit || !controlsEnabled_ || closeAllowed_) return kLibOk;
  const int result = frame_.AcceptStoredEvent(event_.recordKey);
  CloseAfterAnswer();
  return result;
}

void CReminderDlg::CloseAfterAnswer() {
  if (closeAllowed_) return;
  closeAllowed_ = true;
  if (sound_) sound_->Stop();
  frame_.UnregisterReminderWindow(this);
  hide();
  deleteLater();
  BringNextReminderForward();
}

void CReminderDlg::BringNextReminderForward() {
  const std::vector<CReminderDlg*>& open = frame_.OpenReminderWindows();
  if (open.empty()) return;
  CReminderDlg* next = open.back();
  if (next->IsMinimized()) next->RestoreWindow();
  next->raise();
  next->activateWindow();
}

// ---- Window state -----------------------------------------------------------------

void CReminderDlg::StopSound() { StopSoundRepetition(); }

void CReminderDlg::StopSoundRepetition() {
  soundStopped_ = true;
  if (sound_) sound_->Stop();
}

void CReminderDlg::EnableControls(bool enable) {
  controlsEnabled_ = enable;
  const bool answers = enable;
  const bool snoozeRow = enable && mode_ == Mode::kReminder;
  accept_->setEnabled(answers);
  delete_->setEnabled(snoozeRow);
  snooze_->setEnabled(answers);
  snoozeAmount_->setEnabled(snoozeRow);
  parking_->setEnabled(enable);
  beforeStart_->setEnabled(snoozeRow && content_.beforeStartAllowed);
}

void CReminderDlg::SetTitleCentred(bool centred) { caption_->SetTitleCentred(centred); }

void CReminderDlg::MinimizeWindow() { showMinimized(); }

void CReminderDlg::RestoreWindow() { showNormal(); }

void CReminderDlg::SetOnTop(bool onTop) {
  onTop_ = onTop;
  caption_->SetAlwaysOnTop(onTop);
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
  if (windowHandle() == nullptr) {
    setWindowFlags(flags);
    return;
  }
  // Changing the flags of a shown widget would recreate its window; the
  // window itself can change its stacking state in place.
  overrideWindowFlags(flags);
  windowHandle()->setFlags(flags);
}

void CReminderDlg::ToggleCollapsed() {
  collapsed_ = !collapsed_;
  caption_->SetCollapsed(collapsed_);
  // The collapsed bar shows what the reminder is about.
  const QString title = Text(collapsed_ ? content_.nameLine : content_.title);
  caption_->SetTitle(title);
  setWindowTitle(title);
  if (collapsed_) {
    expandedHeight_ = height();
    body_->hide();
    sizeGrip_->hide();
    const int barHeight = caption_->sizeHint().height() + 2 * kBorderWidth;
    setMinimumSize(designSize_.width(), barHeight);
    setMaximumHeight(barHeight);
    resize(width(), barHeight);
  } else {
    setMaximumHeight(QWIDGETSIZE_MAX);
    body_->show();
    sizeGrip_->show();
    setMinimumSize(designSize_);
    resize(width(), std::max(expandedHeight_, designSize_.height()));
  }
}

// ---- Events --------------------------------------------------------------------------

void CReminderDlg::closeEvent(QCloseEvent* event) {
  if (mode_ == Mode::kSizeSetting) {
    // The preview closes like any dialog: closing it means "Close".
    event->accept();
    emit finished();
    return;
  }
  // The user's close (Alt+F4, the window manager's or the task bar's close
  // command) comes from the window system. Closes the program makes itself
  // (quitting, the end of the session) do not, and must not be refused, or
  // one open reminder would keep the program from ending.
  if (!event->spontaneous() || closeAllowed_ || frame_.IsClosing()) {
    event->accept();
    return;
  }
  // A reminder is not dismissed by closing it: it wants an answer.
  event->ignore();
  if (platform::SoundDevice* device = platform::Current().sound) {
    device->Beep(platform::BeepKind::kSimple);
  } else {
    QApplication::beep();
  }
}

void CReminderDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CReminderDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sizeGrip_->move(width() - kBorderWidth - sizeGrip_->width(),
                  height() - kBorderWidth - sizeGrip_->height());
  sizeGrip_->raise();
}

}  // namespace nv
