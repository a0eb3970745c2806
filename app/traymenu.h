#pragma once

// The tray icon's menu. It is filled afresh each time it opens, so the types,
// the quick reminders and the enabling of every item are those of the moment.

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;

namespace nv {

class CMainFrame;
class Icon;

// One of our own icons from the "icons" folder beside the program (where a
// packager may put other drawings), else the built-in copy of the shell's
// pictures, else an empty icon.
[[nodiscard]] QIcon ProgramIcon(const QString& fileName);
// A freedesktop theme icon, trying the full-colour name before the symbolic
// one (some themes ship only the latter); `fallback` when the theme has
// neither.
[[nodiscard]] QIcon ThemeIcon(const char* name, const QIcon& fallback = QIcon());
// A catalogue or quick-reminder picture as a menu icon.
[[nodiscard]] QIcon IconFromPicture(const Icon& picture);

class CTrayMenu : public QObject {
  Q_OBJECT

 public:
  explicit CTrayMenu(CMainFrame& frame);
  ~CTrayMenu() override;

  [[nodiscard]] QMenu* Menu() const { return menu_.get(); }
  // Refills the menu. "&Lock Window Position" belongs to the desktop clock's
  // menu only.
  void Rebuild(bool fromDesktopClock = false);
  // The item of `command`, or nullptr when the menu has none.
  [[nodiscard]] QAction* ActionFor(int command) const;

 private:
  QAction* AddCommand(QMenu* menu, int command, const QString& text, const QIcon& icon = QIcon());
  void FillNewMenu(QMenu* menu);
  void FillQuickRemindersMenu(QMenu* menu);
  void FillSoundMenu(QMenu* menu);
  void FillHelpMenu(QMenu* menu);

  CMainFrame& frame_;
  std::unique_ptr<QMenu> menu_;
};

}  // namespace nv
