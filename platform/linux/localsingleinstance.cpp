/*
 * Keeps one running copy per user and lets later copies talk to it. Claim takes a non-blocking
 * exclusive flock on the lock file; only the copy that gets it should call Listen, which opens the
 * local socket and answers each framed InstanceMessage through the handler. A copy that gets
 * kSecond uses Send to pass a request to the first and wait for its reply. pending_ keeps a byte
 * buffer per open connection, because frames may arrive split over several reads. Release closes
 * the server and the lock file, which frees the lock.
 */
#include "platform/linux/localsingleinstance.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nv::platform {

namespace {

constexpr const char* kSocketSuffix = ".socket";

// The runtime folder counts only when it is set, not empty and a directory; the socket path is
// this base plus ".socket".
[[nodiscard]] std::string RuntimeBase() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (runtime != nullptr && *runtime != '\0' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
    return std::string(runtime) + "/" + kSingleInstanceName;
  }
  // No runtime folder: /tmp is shared by every user, so the name carries ours.
  return std::string("/tmp/") + kSingleInstanceName + "-" + std::to_string(::getuid());
}

}  // namespace

LocalSingleInstance::LocalSingleInstance()
    : LocalSingleInstance(RuntimeBase(), RuntimeBase() + kSocketSuffix) {}

LocalSingleInstance::LocalSingleInstance(std::string lockPath, std::string socketPath)
    : lockPath_(std::move(lockPath)), socketPath_(std::move(socketPath)) {}

LocalSingleInstance::~LocalSingleInstance() { Release(); }

SingleInstance::Role LocalSingleInstance::Claim() {
  // A second Claim by the holder answers kFirst without opening the file again.
  if (lockFd_ >= 0) return Role::kFirst;
  // O_NOFOLLOW and the owner check keep another user's file in a shared
  // folder from standing in for ours.
  const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // kUnguarded means the lock could not be checked at all, which is not the same as another copy
  // holding it.
  if (fd < 0) return Role::kUnguarded;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Role::kUnguarded;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close, which may change it; only EWOULDBLOCK means another copy holds
    // the lock.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Role::kSecond : Role::kUnguarded;
  }
  lockFd_ = fd;
  return Role::kFirst;
}

bool LocalSingleInstance::Listen(Handler handler) {
  handler_ = std::move(handler);
  // A repeat call only swaps the handler and keeps the server already listening.
  if (server_ != nullptr) return true;
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Only the lock holder gets here, so a socket file that exists is stale.
  QLocalServer::removeServer(QString::fromStdString(socketPath_));
  if (!server_->listen(QString::fromStdString(socketPath_))) {
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &LocalSingleInstance::OnNewConnection);
  return true;
}

void LocalSingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Creates the connection's empty buffer; OnReadyRead ignores sockets that have none.
    pending_[socket];
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      pending_.erase(socket);
      socket->deleteLater();
    });
    // Bytes may already be waiting when the connection is taken, and readyRead would not signal
    // them again.
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void LocalSingleInstance::OnReadyRead(QLocalSocket* socket) {
  auto entry = pending_.find(socket);
  if (entry == pending_.end()) return;
  std::vector<std::uint8_t>& buffer = entry->second;
  const QByteArray bytes = socket->readAll();
  buffer.insert(buffer.end(), bytes.begin(), bytes.end());

  for (;;) {
    InstanceMessage request;
    std::size_t consumed = 0;
    const FrameStatus status = DecodeInstanceMessage(buffer, &request, &consumed);
    if (status == FrameStatus::kNeedMore) return;
    // A client that sends a reply, or bytes that cannot be a frame, is cut off.
    if (status == FrameStatus::kMalformed || request.kind == InstanceMessage::Kind::kReply) {
      pending_.erase(socket);
      socket->abort();
      return;
    }
    // Only the decoded frame is dropped, so a following frame in the same read is handled on the
    // next pass.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(consumed));
    const InstanceMessage reply = handler_ ? handler_(request) : InstanceMessage::Reply(false);
    // The handler may have ended the program's frame; the socket is still ours.
    const std::vector<std::uint8_t> frame = EncodeInstanceMessage(reply);
    socket->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    socket->flush();
    // The handler or the write may have led to Release or a disconnect, which erase the entry; the
    // buffer reference is stale then.
    if (pending_.find(socket) == pending_.end()) return;
  }
}

std::optional<InstanceMessage> LocalSingleInstance::Send(const InstanceMessage& request,
                                                         int timeoutMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  // One budget covers connecting, writing and reading: with timeoutMs 500 and 200 ms gone, 300
  // remain; it never falls below 0.
  auto remaining = [&] { return std::max(0, timeoutMs - static_cast<int>(elapsed.elapsed())); };

  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketPath_));
  if (!socket.waitForConnected(remaining())) return std::nullopt;
  const std::vector<std::uint8_t> frame = EncodeInstanceMessage(request);
  socket.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
  if (!socket.waitForBytesWritten(remaining())) return std::nullopt;

  std::vector<std::uint8_t> buffer;
  for (;;) {
    InstanceMessage reply;
    std::size_t consumed = 0;
    const FrameStatus status = DecodeInstanceMessage(buffer, &reply, &consumed);
    if (status == FrameStatus::kComplete && reply.kind == InstanceMessage::Kind::kReply) return reply;
    // A malformed frame, or a complete one that is not a reply, ends the exchange.
    if (status != FrameStatus::kNeedMore) return std::nullopt;
    // A budget of 0 ends the wait here and does not call waitForReadyRead.
    if (remaining() == 0 || !socket.waitForReadyRead(remaining())) return std::nullopt;
    const QByteArray bytes = socket.readAll();
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
  }
}

void LocalSingleInstance::Release() {
  if (server_ != nullptr) {
    server_->close();
    delete server_;
    server_ = nullptr;
  }
  // The buffers of connections still open are dropped together with the server.
  pending_.clear();
  if (lockFd_ >= 0) {
    ::close(lockFd_);  // closing drops the flock
    lockFd_ = -1;
  }
}

}  // namespace nv::platform
