#pragma once

#include <QObject>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/singleinstance.h"

class QLocalServer;
class QLocalSocket;

namespace nv::platform {

// One copy per user through a lock file taken with flock and a local socket
// beside it, both in the user's runtime folder ($XDG_RUNTIME_DIR), or in /tmp
// with the user id in their names when there is none:
//
//   $XDG_RUNTIME_DIR/vadoz32          lock      /tmp/vadoz32-<uid>
//   $XDG_RUNTIME_DIR/vadoz32.socket   socket    /tmp/vadoz32-<uid>.socket
//
// The kernel drops the lock when the holder ends, however it ends, so a crash
// never leaves the next start locked out; a stale socket file left by a crash
// is removed by the next first copy before it listens.
class LocalSingleInstance : public QObject, public SingleInstance {
  Q_OBJECT

 public:
  // Uses the runtime folder of the environment.
  LocalSingleInstance();
  // Uses these two files instead (tests).
  LocalSingleInstance(std::string lockPath, std::string socketPath);
  ~LocalSingleInstance() override;

  [[nodiscard]] Role Claim() override;
  bool Listen(Handler handler) override;
  [[nodiscard]] std::optional<InstanceMessage> Send(const InstanceMessage& request,
                                                    int timeoutMs) override;
  void Release() override;

  [[nodiscard]] const std::string& LockPath() const { return lockPath_; }
  [[nodiscard]] const std::string& SocketPath() const { return socketPath_; }

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  std::string lockPath_;
  std::string socketPath_;
  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
  Handler handler_;
  std::map<QLocalSocket*, std::vector<std::uint8_t>> pending_;
};

}  // namespace nv::platform
