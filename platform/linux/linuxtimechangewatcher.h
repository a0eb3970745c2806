#pragma once

#include <QObject>
#include <QString>

#include "platform/api/timechangewatcher.h"

class QFileSystemWatcher;
class QSocketNotifier;

namespace nv::platform {

// Watches the three ways "now" can jump under a running program:
// - the wall clock is set: a realtime timerfd armed far in the future with
//   TFD_TIMER_CANCEL_ON_SET becomes readable (read fails with ECANCELED)
//   whenever CLOCK_REALTIME is set, and costs nothing in between;
// - the time zone changes: /etc/localtime is replaced (timedatectl,
//   a package upgrade of the zone data);
// - the machine resumes: logind's PrepareForSleep(false) on the system bus,
//   when there is a system bus and logind.
// Each source that cannot be had is skipped; none of them polls.
class LinuxTimeChangeWatcher : public QObject, public TimeChangeWatcher {
  Q_OBJECT

 public:
  explicit LinuxTimeChangeWatcher(QObject* parent = nullptr);
  ~LinuxTimeChangeWatcher() override;

  bool Start(Callback callback) override;
  void Stop() override;

 private slots:
  void OnPrepareForSleep(bool sleeping);

 private:
  bool ArmClockTimer();
  void OnClockTimer();
  void WatchZoneFile();
  void OnZoneFileChanged();
  [[nodiscard]] static QString ZoneIdentity();
  bool WatchSleep();
  void Notify(Reason reason);

  Callback callback_;
  int timerFd_ = -1;
  QSocketNotifier* clockNotifier_ = nullptr;
  QFileSystemWatcher* zoneWatcher_ = nullptr;
  QString zoneIdentity_;
  bool sleepWatched_ = false;
};

}  // namespace nv::platform
