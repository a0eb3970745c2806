/*
 * Builds the tray icon's context menu and the icon helpers it and the tray icon share. Rebuild
 * empties the menu, deletes its submenus and refills it from top to bottom. Every item goes
 * through AddCommand, which stores the command number in the action's data and takes enabling and
 * checking from the frame at that moment. A triggered item queues the frame's OnCommand. The New
 * and Quick Reminders submenus come from the frame's type and quick-reminder lists, and ActionFor
 * finds any item again by its stored command number.
 */
#include "app/traymenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include "app/commandids.h"
#include "app/mainframe.h"
#include "platform/api/services.h"
#include "storage/eventtypes.h"
#include "storage/iconlist.h"
#include "storage/quickreminders.h"

namespace nv {

namespace {

constexpr const char* kIconsFolder = "icons/";

// Texts of types and quick reminders are the user's: an "&" in them is a
// character, not a mnemonic.
[[nodiscard]] QString UserText(const std::string& text) {
  // Doubling each "&" makes Qt draw it as a character: "R&D review" becomes "R&&D review", shown
  // as "R&D review" with no mnemonic.
  return QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

[[nodiscard]] QIcon SoundIcon(bool on) {
  return on ? ThemeIcon("audio-volume-high") : ThemeIcon("audio-volume-muted");
}

}  // namespace

// The first existing file wins: the "icons/" folder beside the executable, then the platform's
// program folder when there is one, then the ":/icons/" resource. With none, the icon is null,
// which callers such as the tray icon test with isNull.
QIcon ProgramIcon(const QString& fileName) {
  // Beside the program first (the build and a portable install), then in the
  // program's data folder.
  QStringList folders{QCoreApplication::applicationDirPath() + QLatin1Char('/') + kIconsFolder};
  if (const platform::ProgramFolder* folder = platform::Current().programFolder) {
    // Path() is joined directly to "icons/", with no separator added here.
    folders << QString::fromStdString(folder->Path()) + kIconsFolder;
  }
  for (const QString& folder : folders) {
    const QString path = folder + fileName;
    if (QFileInfo::exists(path)) return QIcon(path);
  }
  const QString builtIn = QStringLiteral(":/icons/") + fileName;
  return QFileInfo::exists(builtIn) ? QIcon(builtIn) : QIcon();
}

QIcon ThemeIcon(const char* name, const QIcon& fallback) {
  const QString full = QString::fromLatin1(name);
  // For "alarm" the lookup tries "alarm", then "alarm-symbolic", then returns `fallback`.
  if (QIcon::hasThemeIcon(full)) return QIcon::fromTheme(full);
  const QString symbolic = full + QStringLiteral("-symbolic");
  if (QIcon::hasThemeIcon(symbolic)) return QIcon::fromTheme(symbolic);
  return fallback;
}

QIcon IconFromPicture(const Icon& picture) {
  if (picture.IsNull()) return {};
  // 0xAARRGGBB words with straight alpha are exactly QImage's ARGB32.
  const QImage image(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(),
                     picture.Height(), picture.Width() * 4, QImage::Format_ARGB32);
  return QIcon(QPixmap::fromImage(image.copy()));
}

CTrayMenu::CTrayMenu(CMainFrame& frame) : frame_(frame), menu_(std::make_unique<QMenu>()) {
  menu_->setObjectName(QStringLiteral("trayMenu"));
  Rebuild();
}

CTrayMenu::~CTrayMenu() = default;

QAction* CTrayMenu::AddCommand(QMenu* menu, int command, const QString& text, const QIcon& icon) {
  QAction* action = menu->addAction(icon, text);
  action->setData(command);
  action->setEnabled(frame_.IsCommandEnabled(command));
  // Only items checked now, plus the reminders toggle always, become checkable. The toggle thus
  // shows an empty check mark while reminders are off, while other commands stay plain items when
  // unchecked.
  if (frame_.IsCommandChecked(command) || command == cmd::kToggleReminders) {
    action->setCheckable(true);
    action->setChecked(frame_.IsCommandChecked(command));
  }
  // A queued connection runs the command on a later pass of the event loop. A command that
  // rebuilds this menu therefore never deletes the action inside its own triggered signal. With
  // frame_ as the context, the connection ends with the frame.
  connect(action, &QAction::triggered, &frame_, [this, command] { frame_.OnCommand(command); },
          Qt::QueuedConnection);
  return action;
}

void CTrayMenu::Rebuild(bool fromDesktopClock) {
  QMenu* menu = menu_.get();
  menu->clear();
  // Submenus are children of the menu, which clear() leaves alive.
  for (QMenu* submenu : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete submenu;

  QAction* restore = AddCommand(menu, cmd::kShowList, QObject::tr("&Restore"),
                                ThemeIcon("x-office-calendar", ProgramIcon(QStringLiteral("norvantis.svg"))));
  // The default action is drawn in bold; the tray icon's double click runs kShowList by its own
  // path.
  menu->setDefaultAction(restore);
  menu->addSeparator();

  FillNewMenu(menu->addMenu(ThemeIcon("appointment-new"), QObject::tr("&New")));
  FillQuickRemindersMenu(menu->addMenu(ProgramIcon(QStringLiteral("quickreminder.svg")),
                                       QObject::tr("&Quick Reminders")));
  menu->addSeparator();

  AddCommand(menu, cmd::kStopwatch, QObject::tr("S&topwatch..."),
             ThemeIcon("chronometer", ThemeIcon("preferences-system-time")));
  AddCommand(menu, cmd::kCountdown, QObject::tr("&Countdown Timer..."), ThemeIcon("alarm"));
  AddCommand(menu, cmd::kSynchronizeNow, QObject::tr("Synchronize No&w"), ThemeIcon("view-refresh"));
  // The tray icon rebuilds with false, so its menu never offers this item.
  if (fromDesktopClock) {
    AddCommand(menu, cmd::kLockWindowPosition, QObject::tr("&Lock Window Position"));
  }
  menu->addSeparator();

  FillSoundMenu(menu->addMenu(SoundIcon(frame_.SoundEnabled()), QObject::tr("Reminder &Sound")));
  AddCommand(menu, cmd::kToggleReminders, QObject::tr("&Enable Norvantis"));
  AddCommand(menu, cmd::kMinimizeAllReminders, QObject::tr("&Minimize All Reminders"));
  AddCommand(menu, cmd::kRestoreAllReminders, QObject::tr("Restore A&ll Reminders"));
  menu->addSeparator();

  AddCommand(menu, cmd::kPreferences, QObject::tr("&Preferences..."), ThemeIcon("preferences-system"));
  FillHelpMenu(menu->addMenu(ThemeIcon("help-browser"), QObject::tr("&Help")));
  menu->addSeparator();
  AddCommand(menu, cmd::kExit, QObject::tr("E&xit"), ThemeIcon("application-exit"));
}

void CTrayMenu::FillNewMenu(QMenu* menu) {
  const CEventTypeList& types = frame_.Types();
  for (const MenuItem& item : types.TypeMenuItems(cmd::kFirstNewEventOfType, true)) {
    // The offset into the command range indexes the small icons. For example, position 5 with only
    // 3 icons gets no icon rather than reading past the list.
    const int position = item.command - cmd::kFirstNewEventOfType;
    const QIcon icon = position < types.SmallIcons().Count()
                           ? IconFromPicture(types.SmallIcons().At(position))
                           : QIcon();
    QAction* action = AddCommand(menu, item.command, UserText(item.text), icon);
    if (item.isDefault) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
  }
  // An empty type list leaves "Customize..." alone, without a separator above it.
  if (types.Count() > 0) menu->addSeparator();
  AddCommand(menu, cmd::kCustomizeTypes, QObject::tr("&Customize..."));
}

void CTrayMenu::FillQuickRemindersMenu(QMenu* menu) {
  const CQuickReminderList& quick = frame_.QuickReminders();
  for (const MenuItem& item : quick.MenuItems()) {
    const int index = item.command - cmd::kFirstQuickReminder;
    const QIcon icon = index < quick.Icons().Count() ? IconFromPicture(quick.Icons().At(index)) : QIcon();
    AddCommand(menu, item.command, UserText(item.text), icon);
  }
  if (quick.Count() > 0) menu->addSeparator();
  AddCommand(menu, cmd::kCustomizeQuickReminders, QObject::tr("&Customize..."));
}

void CTrayMenu::FillSoundMenu(QMenu* menu) {
  AddCommand(menu, cmd::kEnableSound, QObject::tr("&Enable"), SoundIcon(true));
  AddCommand(menu, cmd::kDisableSound, QObject::tr("&Disable"), SoundIcon(false));
}

void CTrayMenu::FillHelpMenu(QMenu* menu) {
  AddCommand(menu, cmd::kHelpTopics, QObject::tr("&Help Topics"), ThemeIcon("help-contents"));
  AddCommand(menu, cmd::kWebSite, QObject::tr("Norvantis on the &Web"), ThemeIcon("web-browser"));
  AddCommand(menu, cmd::kSendFeedback, QObject::tr("Send &Feedback"), ThemeIcon("mail-send"));
  AddCommand(menu, cmd::kNewsletter, QObject::tr("Subscribe to the Newsletter"),
             ThemeIcon("mail-message-new"));
  menu->addSeparator();
  AddCommand(menu, cmd::kAbout, QObject::tr("&About..."), ThemeIcon("help-about"));
}

QAction* CTrayMenu::ActionFor(int command) const {
  // A std::function gives the recursive lambda a name it can call itself by. The search descends
  // into each submenu before moving on, so the first match in menu order is returned. Separators
  // are skipped because their empty data reads as 0 and could match command 0.
  const std::function<QAction*(const QMenu*)> find = [&](const QMenu* menu) -> QAction* {
    for (QAction* action : menu->actions()) {
      if (action->menu() != nullptr) {
        if (QAction* inner = find(action->menu())) return inner;
      } else if (!action->isSeparator() && action->data().toInt() == command) {
        return action;
      }
    }
    return nullptr;
  };
  return find(menu_.get());
}

}  // namespace nv
