#pragma once

// The application: makes sure one copy runs per user, hands a later copy's
// request to the running one, loads the catalogue, the quick reminders, the
// settings and the event library, and runs the hidden frame until it closes.

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "platform/api/services.h"
#include "platform/api/singleinstance.h"
#include "settings/appsettings.h"

namespace nv {

class CEventList;
class CEventTypeList;
class CMainFrame;
class CQuickReminderList;

namespace platform {
class LinuxTimeChangeWatcher;
}

// ---- Configuration ---------------------------------------------------------
// PLACEHOLDER addresses: the vendor's pages are configuration of the release,
// not of the code. Replace them before shipping; "?version=" and the program
// version are appended to the feedback page.
inline constexpr const char* kUninstallFeedbackPage = "https://norvantis.example/feedback/uninstall";
inline constexpr const char* kProductWebSite = "https://norvantis.example/";
inline constexpr const char* kFeedbackMail = "mailto:feedback@norvantis.example";
inline constexpr const char* kNewsletterMail = "mailto:newsletter@norvantis.example?subject=subscribe";

// The command-line argument that tells the running copy to end (an
// uninstaller runs the program with it). Exact and case-sensitive.
inline constexpr const char* kUninstallArgument = "uninstall";
// The settings value an installer sets so the next uninstall asks for feedback.
inline constexpr const char* kUninstallFeedbackSetting = "AU";
// Marks that the welcome help of this version was shown once.
inline constexpr const char* kFirstRunSetting = "FirstRunVersion";
inline constexpr int kFirstRunVersion = 350;
// How long a later copy waits for the running copy's answer.
inline constexpr int kInstanceReplyTimeoutMs = 5000;

// Whether the arguments (without the program name) are exactly one
// "-uninstall" or "/uninstall".
[[nodiscard]] bool IsUninstallRequest(const std::vector<std::string>& arguments);

// Right-to-left reading: the setting when it is 0 or 1; with -1, on exactly
// for a Hebrew user locale.
[[nodiscard]] bool DecideRightToLeft(int setting, bool hebrewLocale);

class CReminderApp {
 public:
  CReminderApp(int& argc, char** argv);
  ~CReminderApp();
  CReminderApp(const CReminderApp&) = delete;
  CReminderApp& operator=(const CReminderApp&) = delete;

  // The whole life of the process; returns its exit code.
  int Run();

 private:
  void InstallServices();
  void EnsureApplication();
  int RunLaterCopy(bool uninstall);
  void UninstallFeedbackPrompt();
  void CloseOnTerminationSignals();
  bool InitInstance();
  bool LoadCatalogues();
  bool OpenLibrary();
  bool CreateFrame();
  void FirstRunOfVersion();
  platform::InstanceMessage OnInstanceMessage(const platform::InstanceMessage& request);
  int ExitInstance();

  int& argc_;
  char** argv_;
  std::vector<std::string> arguments_;
  std::unique_ptr<QApplication> application_;

  struct Services;
  std::unique_ptr<Services> services_;
  std::unique_ptr<platform::ScopedServices> installed_;
  std::unique_ptr<platform::SingleInstance> instance_;
  std::unique_ptr<platform::LinuxTimeChangeWatcher> timeChanges_;

  std::unique_ptr<CEventTypeList> types_;
  std::unique_ptr<CQuickReminderList> quickReminders_;
  std::unique_ptr<CEventList> events_;
  AppSettings settings_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace nv
