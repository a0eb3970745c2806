/*
 * Runs the program from its start to its end. Run installs the platform services and claims the
 * single-instance role. A later copy only passes its request to the running copy; an uninstall
 * request only prompts; otherwise Qt starts and InitInstance runs. InitInstance checks the system,
 * loads the catalogues and settings, opens the event library and creates the frame, and only then
 * does the listener answer later copies. Termination signals reach the frame's Close through a
 * socket pair watched by the event loop. ExitInstance saves settings, destroys the frame before
 * closing the library, and releases the instance claim.
 */
#include "app/reminderapp.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "app/commandids.h"
#include "app/dateformats.h"
#include "app/mainframe.h"
#include "app/traymenu.h"
#include "platform/linux/linuxprogramfolder.h"
#include "platform/linux/linuxsounddevice.h"
#include "platform/linux/linuxtimechangewatcher.h"
#include "platform/linux/localsingleinstance.h"
#include "platform/linux/posixfilesystem.h"
#include "platform/linux/qtlocaleinfo.h"
#include "platform/linux/qtmessageboxes.h"
#include "platform/linux/qtsettingsstore.h"
#include "platform/linux/supportedsystem.h"
#include "platform/linux/systemclock.h"
#include "platform/linux/trimworkingset.h"
#include "platform/linux/x11hotkeys.h"
#include "storage/eventlist.h"
#include "storage/eventtypes.h"
#include "storage/liberror.h"
#include "storage/libraryfile.h"
#include "storage/libraryimport.h"
#include "storage/libraryreports.h"
#include "storage/quickreminders.h"

#ifndef NV_VERSION
// This value is used when the build defines no version. It shows in the about box and in the
// feedback page's query.
#define NV_VERSION "0"
#endif

namespace nv {

namespace {

// What later copies of the program hand over: a trace for whoever debugs
// the hand-over, silent unless asked for
// (QT_LOGGING_RULES="norvantis.instance.debug=true").
Q_LOGGING_CATEGORY(lcInstance, "norvantis.instance", QtInfoMsg)

constexpr const char* kUnsupportedSystemFormat = "Unsupported operating system %d.%d";
constexpr const char* kFeedbackCaption = "Submit feedback?";
constexpr const char* kFeedbackText =
    "Norvantis Pro is being removed from your computer.\n\n"
    "Would you tell us why? A few words on our feedback page help us make "
    "Norvantis Pro better.\n\nOpen the feedback page now?";
// Appended directly to the program folder path, in the same way as the library file name.
constexpr const char* kHelpIndex = "help/index.html";

// Reminder windows must be placed, raised and kept on top, and hot keys
// grabbed; a Wayland session allows none of it to a client, XWayland does.
void PreferX11UnderWayland() {
  // Chooses xcb only when both a Wayland and an X display are set and no platform was chosen; an
  // explicit QT_QPA_PLATFORM is left alone. This must run before QApplication is built, because Qt
  // reads the variable then.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (wayland != nullptr && *wayland != '\0' && x11 != nullptr && *x11 != '\0' &&
      (chosen == nullptr || *chosen == '\0')) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
}

// The write end of the pipe on which the termination signals wake the event
// loop; a signal handler may do little more than write a byte.
int gSignalPipe[2] = {-1, -1};

// Only write(), which is async-signal-safe, runs inside the handler. Any byte that arrives wakes
// the event loop, and its value is never looked at.
void OnTerminationSignal(int /*signal*/) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// Relies on the message-box service that InstallServices sets up before InitInstance can call
// this.
void ShowError(const std::string& text) {
  platform::MessageRequest request;
  request.text = text;
  request.caption = kApplicationTitle;
  request.icon = platform::MessageIcon::kError;
  request.keepOnTop = true;
  platform::Current().messageBoxes->Show(request);
}

}  // namespace

// True only for a single argument that starts with '-' or '/' and whose rest equals
// kUninstallArgument exactly. A bare "-", a longer word or a second argument gives false.
bool IsUninstallRequest(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return false;
  const std::string& argument = arguments.front();
  return !argument.empty() && (argument[0] == '-' || argument[0] == '/') &&
         argument.compare(1, std::string::npos, kUninstallArgument) == 0;
}

// The system setting follows the Hebrew locale. Otherwise only the value 1 turns right-to-left on,
// and any other stored value means left-to-right.
bool DecideRightToLeft(int setting, bool hebrewLocale) {
  if (setting == AppSettings::kRightToLeftFromSystem) return hebrewLocale;
  return setting == 1;
}

// Owns the concrete services whose addresses platform::Current hands out. Sound and hot keys are
// created later, after the system check in InitInstance.
struct CReminderApp::Services {
  platform::SystemClock clock;
  platform::PosixFileSystem files;
  platform::LinuxProgramFolder programFolder;
  platform::QtSettingsStore settings;
  platform::QtLocaleInfo locale;
  platform::QtMessageBoxes messageBoxes;
  std::unique_ptr<platform::LinuxSoundDevice> sound;
  std::unique_ptr<platform::X11HotKeys> hotKeys;
};

// argc is kept by reference because the QApplication built later needs an argc that outlives it.
// arguments_ leaves out argv[0].
CReminderApp::CReminderApp(int& argc, char** argv) : argc_(argc), argv_(argv) {
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
}

// The frame goes before the event list, since its destructor detaches it from that list. The
// installed services go last because the objects above may still reach them.
CReminderApp::~CReminderApp() {
  frame_.reset();
  events_.reset();
  installed_.reset();
}

void CReminderApp::InstallServices() {
  services_ = std::make_unique<Services>();
  platform::Services services;
  services.clock = &services_->clock;
  services.files = &services_->files;
  services.programFolder = &services_->programFolder;
  services.settings = &services_->settings;
  services.locale = &services_->locale;
  services.messageBoxes = &services_->messageBoxes;
  // From here on platform::Current() returns these services; sound and hot keys are added to it in
  // InitInstance.
  installed_ = std::make_unique<platform::ScopedServices>(services);
}

// A later copy creates no window of its own unless it has to ask something.
void CReminderApp::EnsureApplication() {
  // Builds QApplication at most once and only when needed, so a later copy that just sends its
  // command never creates one.
  if (application_) return;
  PreferX11UnderWayland();
  application_ = std::make_unique<QApplication>(argc_, argv_);
  QApplication::setApplicationName(QString::fromUtf8(platform::kSettingsProfile));
  QApplication::setApplicationVersion(QStringLiteral(NV_VERSION));
  // The program lives in the tray, so closing reminder windows or dialogs must not end it; only
  // the frame's closed signal does.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(ProgramIcon(QStringLiteral("norvantis.svg")));
  // Without a desktop's platform theme (a bare X server, a minimal window
  // manager) Qt looks only in "hicolor", which has no menu icons.
  QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

// The role is claimed first, so a second start never opens the library. A failed InitInstance
// still goes through ExitInstance, which releases the claim.
int CReminderApp::Run() {
  InstallServices();
  instance_ = std::make_unique<platform::LocalSingleInstance>();
  const platform::SingleInstance::Role role = instance_->Claim();
  const bool uninstall = IsUninstallRequest(arguments_);
  if (role == platform::SingleInstance::Role::kSecond) return RunLaterCopy(uninstall);
  if (uninstall) {
    UninstallFeedbackPrompt();
    instance_->Release();
    return 0;
  }
  EnsureApplication();
  if (!InitInstance()) return ExitInstance();
  QApplication::exec();
  return ExitInstance();
}

// The running copy carries the request out; this one only delivers it. When
// no copy answers (it is starting or closing), this one ends silently.
int CReminderApp::RunLaterCopy(bool uninstall) {
  // A plain second start asks the running copy to show its list, and an uninstall asks it to exit.
  const int command = uninstall ? cmd::kExit : cmd::kShowList;
  const auto reply = instance_->Send(platform::InstanceMessage::Command(static_cast<std::uint32_t>(command)),
                                     kInstanceReplyTimeoutMs);
  // Without a reply the prompt is skipped, and its setting stays as it was.
  if (reply && uninstall) UninstallFeedbackPrompt();
  return 0;
}

void CReminderApp::UninstallFeedbackPrompt() {
  // The setting is cleared and synced before the question is asked, so the prompt appears at most
  // once even if the process ends while it is showing.
  platform::SettingsStore& store = *platform::Current().settings;
  if (store.Int(kMainSettingsSection, kUninstallFeedbackSetting, 0) == 0) return;
  store.SetInt(kMainSettingsSection, kUninstallFeedbackSetting, 0);
  store.Sync();
  EnsureApplication();
  platform::MessageRequest request;
  request.text = kFeedbackText;
  request.caption = kFeedbackCaption;
  request.icon = platform::MessageIcon::kQuestion;
  request.buttons = platform::MessageButtons::kYesNo;
  request.keepOnTop = true;
  if (platform::Current().messageBoxes->Show(request) != platform::MessageAnswer::kYes) return;
  QDesktopServices::openUrl(
      QUrl(QString::fromUtf8(kUninstallFeedbackPage) + QStringLiteral("?version=" NV_VERSION)));
}

// Logging out, a service manager or Ctrl+C in a terminal end the program with
// a signal; it then shuts down as "E&xit" does, writing its settings.
void CReminderApp::CloseOnTerminationSignals() {
  // If the socket pair cannot be made, no handler is installed, and these signals keep their
  // default action of ending the process at once.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, application_.get());
  // The byte is read so the notifier stops reporting it. Close ignores repeats, so several signals
  // still close only once.
  QObject::connect(notifier, &QSocketNotifier::activated, application_.get(), [this] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(gSignalPipe[0], &byte, 1);
    if (frame_) frame_->Close();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls that the signal interrupts resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool CReminderApp::InitInstance() {
  const platform::SystemVersion system = platform::CheckSupportedSystem();
  if (!system.supported) {
    char text[64];
    std::snprintf(text, sizeof text, kUnsupportedSystemFormat, system.major, system.minor);
    ShowError(text);
    return false;
  }
  // Sound and hot keys are created only after the system check passes and before the frame, whose
  // Create registers the hot keys through this service.
  services_->sound = std::make_unique<platform::LinuxSoundDevice>();
  platform::Current().sound = services_->sound.get();
  services_->hotKeys = std::make_unique<platform::X11HotKeys>();
  platform::Current().hotKeys = services_->hotKeys.get();

  if (!LoadCatalogues()) return false;
  const bool hebrew = QLocale::system().language() == QLocale::Hebrew;
  // The week defaults come from the locale: its first day of the week and its first week of the
  // year.
  settings_ = AppSettings::Load(services_->locale.FirstDayOfWeek(), services_->locale.FirstWeekOfYear());
  settings_.ApplyToLogic();
  if (DecideRightToLeft(settings_.rightToLeft, hebrew)) QApplication::setLayoutDirection(Qt::RightToLeft);
  if (!OpenLibrary()) return false;
  // Each step reports its own error before returning false; Run then calls ExitInstance, which
  // handles whatever was never built.
  if (!CreateFrame()) return false;

  // Signals are hooked only once a frame exists, because the handler's only job is to call
  // frame_->Close().
  CloseOnTerminationSignals();
  // Goes through OnCommand, so it follows the same enable rules as a tray click.
  if (settings_.showListAtStartup) frame_->OnCommand(cmd::kShowList);
  FirstRunOfVersion();
  platform::TrimWorkingSet();
  return true;
}

bool CReminderApp::LoadCatalogues() {
  types_ = std::make_unique<CEventTypeList>();
  if (!types_->Load()) return false;  // the loader told the user
  quickReminders_ = std::make_unique<CQuickReminderList>();
  return quickReminders_->Load();
}

bool CReminderApp::OpenLibrary() {
  const std::string folder = platform::Current().programFolder->Path();
  // An empty folder path cannot locate the library, so it is reported as an internal error.
  if (folder.empty()) {
    ReportLibError(kLibInternal);
    return false;
  }
  events_ = std::make_unique<CEventList>();
  events_->SetTypes(types_.get());
  events_->SetMemoryReleaser([] { platform::TrimWorkingSet(); });
  ConnectLibraryConversion(*events_, quickReminders_.get());
  const int result = events_->Open(folder + kLibraryFileName);
  if (result == kLibOk) return true;
  ReportLibError(result);
  return false;
}

bool CReminderApp::CreateFrame() {
  // Date formats are built before the frame, since the frame's start-up uses them.
  SetDateFormats(DateFormats::Build(SystemLocaleDateFacts()));
  timeChanges_ = std::make_unique<platform::LinuxTimeChangeWatcher>();
  FrameParts parts;
  parts.events = events_.get();
  parts.types = types_.get();
  parts.quickReminders = quickReminders_.get();
  parts.settings = &settings_;
  parts.timeChanges = timeChanges_.get();
  frame_ = std::make_unique<CMainFrame>(parts);
  // On failure the frame is destroyed first, which detaches it from the list, and then the library
  // closes; Create has already reported the error.
  if (frame_->Create() != kLibOk) {
    frame_.reset();
    events_->Close();
    return false;
  }
  // Queued, so the exit is requested only after Close has returned.
  QObject::connect(frame_.get(), &CMainFrame::closed, application_.get(),
                   [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
  // Only now can a later copy reach us; before this it ends silently.
  instance_->Listen([this](const platform::InstanceMessage& request) { return OnInstanceMessage(request); });
  return true;
}

platform::InstanceMessage CReminderApp::OnInstanceMessage(const platform::InstanceMessage& request) {
  using platform::InstanceMessage;
  // Requests that arrive before a frame exists or while it is closing are refused.
  if (!frame_ || frame_->IsClosing()) return InstanceMessage::Reply(false);
  if (request.kind == InstanceMessage::Kind::kCommand) {
    qCDebug(lcInstance, "command %u from another start", request.id);
    // Commands from another start pass the same filter as tray clicks, so a disabled command is
    // dropped but still answered with true.
    frame_->OnCommand(static_cast<int>(request.id));
    return InstanceMessage::Reply(true);
  }
  return InstanceMessage::Reply(frame_->OnDataMessage(request.id, request.data));
}

void CReminderApp::FirstRunOfVersion() {
  platform::SettingsStore& store = *platform::Current().settings;
  // Runs once for each kFirstRunVersion; the version is stored only after the help page has been
  // offered.
  if (store.Int(kMainSettingsSection, kFirstRunSetting, 0) == kFirstRunVersion) return;
  // The help pages come with the program when they are installed.
  const QString index = QString::fromStdString(platform::Current().programFolder->Path()) + kHelpIndex;
  if (QFileInfo::exists(index)) QDesktopServices::openUrl(QUrl::fromLocalFile(index));
  store.SetInt(kMainSettingsSection, kFirstRunSetting, kFirstRunVersion);
  store.Sync();
}

int CReminderApp::ExitInstance() {
  // The code is read before the frame is destroyed. When start-up failed before the frame existed,
  // the code is 0.
  const int code = frame_ ? frame_->ExitCode() : 0;
  // Settings are saved only when a frame existed, so a start that failed earlier does not write
  // them.
  if (frame_) settings_.Save();
  frame_.reset();
  if (events_) events_->Close();
  if (timeChanges_) timeChanges_->Stop();
  instance_->Release();
  return code;
}

}  // namespace nv
