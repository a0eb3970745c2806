#include "platform/linux/linuxtimechangewatcher.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QDateTime>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace nv::platform {

namespace {

constexpr const char* kZoneFile = "/etc/localtime";
// The timer's expiry, far enough ahead never to fire: only the cancel-on-set
// wakes it. (Year 2100 in seconds since 1970.)
constexpr time_t kFarFuture = 4102444800;

constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

}  // namespace

LinuxTimeChangeWatcher::LinuxTimeChangeWatcher(QObject* parent) : QObject(parent) {}

LinuxTimeChangeWatcher::~LinuxTimeChangeWatcher() { Stop(); }

bool LinuxTimeChangeWatcher::Start(Callback callback) {
  Stop();
  callback_ = std::move(callback);
  const bool clock = ArmClockTimer();
  WatchZoneFile();
  sleepWatched_ = WatchSleep();
  return clock || zoneWatcher_ != nullptr || sleepWatched_;
}

void LinuxTimeChangeWatcher::Stop() {
  delete clockNotifier_;
  clockNotifier_ = nullptr;
  if (timerFd_ >= 0) ::close(timerFd_);
  timerFd_ = -1;
  delete zoneWatcher_;
  zoneWatcher_ = nullptr;
  if (sleepWatched_) {
    QDBusConnection::systemBus().disconnect(kLogindService, kLogindPath, kLogindManager,
                                            QStringLiteral("PrepareForSleep"), this,
                                            SLOT(OnPrepareForSleep(bool)));
    sleepWatched_ = false;
  }
  callback_ = nullptr;
}

bool LinuxTimeChangeWatcher::ArmClockTimer() {
  if (timerFd_ < 0) {
    timerFd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ < 0) return false;
    clockNotifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
    connect(clockNotifier_, &QSocketNotifier::activated, this, &LinuxTimeChangeWatcher::OnClockTimer);
  }
  itimerspec spec{};
  spec.it_value.tv_sec = kFarFuture;
  return ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

void LinuxTimeChangeWatcher::OnClockTimer() {
  std::uint64_t expirations = 0;
  const ssize_t got = ::read(timerFd_, &expirations, sizeof expirations);
  const bool clockSet = got < 0 && errno == ECANCELED;
  // A cancelled timer stays readable until it is armed again.
  ArmClockTimer();
  if (clockSet) Notify(Reason::kClockSet);
}

// Identifies the zone in force: where /etc/localtime leads and what that
// file looks like. Changes in /etc that leave it alone compare equal.
QString LinuxTimeChangeWatcher::ZoneIdentity() {
  const QFileInfo link(kZoneFile);
  const QFileInfo target(link.canonicalFilePath());
  return link.symLinkTarget() + QLatin1Char('|') + target.filePath() + QLatin1Char('|') +
         QString::number(target.size()) + QLatin1Char('|') +
         QString::number(target.lastModified().toMSecsSinceEpoch());
}

void LinuxTimeChangeWatcher::WatchZoneFile() {
  if (zoneWatcher_ == nullptr) {
    zoneWatcher_ = new QFileSystemWatcher(this);
    // The file is watched for edits in place; its folder for a replacement
    // (a new symlink or a rename over it), which a watch on the file misses.
    connect(zoneWatcher_, &QFileSystemWatcher::fileChanged, this,
            &LinuxTimeChangeWatcher::OnZoneFileChanged);
    connect(zoneWatcher_, &QFileSystemWatcher::directoryChanged, this,
            &LinuxTimeChangeWatcher::OnZoneFileChanged);
    zoneWatcher_->addPath(QFileInfo(kZoneFile).absolutePath());
    zoneIdentity_ = ZoneIdentity();
  }
  if (QFileInfo::exists(kZoneFile) && !zoneWatcher_->files().contains(kZoneFile)) {
    zoneWatcher_->addPath(kZoneFile);
  }
}

void LinuxTimeChangeWatcher::OnZoneFileChanged() {
  WatchZoneFile();
  const QString identity = ZoneIdentity();
  if (identity == zoneIdentity_) return;
  zoneIdentity_ = identity;
  // The C library reads the zone again on the next tzset(); local times
  // computed afterwards follow the new zone.
  ::tzset();
  Notify(Reason::kTimeZone);
}

bool LinuxTimeChangeWatcher::WatchSleep() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  return bus.connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"),
                     this, SLOT(OnPrepareForSleep(bool)));
}

void LinuxTimeChangeWatcher::OnPrepareForSleep(bool sleeping) {
  if (!sleeping) Notify(Reason::kResumed);
}

void LinuxTimeChangeWatcher::Notify(Reason reason) {
  if (callback_) callback_(reason);
}

}  // namespace nv::platform
