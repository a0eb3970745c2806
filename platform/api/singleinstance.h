#pragma once

// One running copy per user. The first copy takes a per-user lock and listens
// on a per-user local socket; a later copy finds the lock taken, hands its
// request to the first copy over the socket and ends.
//
// Messages on the socket, in both directions, are frames of a 12-byte header
// and a data block, all integers little-endian:
//
//   offset  size  field
//        0     4  kind: 1 command, 2 data, 3 reply
//        4     4  command: the command number
//                 data:    the data identifier (0x034A424F an event transfer)
//                 reply:   the result (1 success, 0 failure)
//        8     4  length of the data block that follows (at most kMaxInstanceData)
//       12     n  the data block (empty for commands)
//
// The sender writes one frame and waits for one reply frame; the running copy
// answers every frame it accepts, after it has carried the request out. A
// frame with an unknown kind or an oversized block ends the connection
// without a reply.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace nv::platform {

// The lock, the socket and the frame's window class share this name, so
// older tools that look for it keep finding the program.
inline constexpr const char* kSingleInstanceName = "vadoz32";
// A transfer block is a few hundred bytes; anything near this is not ours.
inline constexpr std::uint32_t kMaxInstanceData = 1u << 20;
inline constexpr std::size_t kInstanceHeaderSize = 12;

struct InstanceMessage {
  enum class Kind : std::uint32_t { kCommand = 1, kData = 2, kReply = 3 };
  static constexpr std::uint32_t kReplySuccess = 1;
  static constexpr std::uint32_t kReplyFailure = 0;

  Kind kind = Kind::kCommand;
  std::uint32_t id = 0;  // command number, data identifier or result
  std::vector<std::uint8_t> data;

  [[nodiscard]] static InstanceMessage Command(std::uint32_t command) {
    return {Kind::kCommand, command, {}};
  }
  [[nodiscard]] static InstanceMessage Data(std::uint32_t dataId, std::vector<std::uint8_t> block) {
    return {Kind::kData, dataId, std::move(block)};
  }
  [[nodiscard]] static InstanceMessage Reply(bool success) {
    return {Kind::kReply, success ? kReplySuccess : kReplyFailure, {}};
  }
  [[nodiscard]] bool Succeeded() const { return kind == Kind::kReply && id == kReplySuccess; }
};

[[nodiscard]] std::vector<std::uint8_t> EncodeInstanceMessage(const InstanceMessage& message);

enum class FrameStatus { kNeedMore, kComplete, kMalformed };

// Decodes the first frame of `bytes`. On kComplete, `message` holds it and
// `consumed` its length; on kNeedMore the caller waits for more bytes.
[[nodiscard]] FrameStatus DecodeInstanceMessage(const std::vector<std::uint8_t>& bytes,
                                                InstanceMessage* message, std::size_t* consumed);

class SingleInstance {
 public:
  enum class Role {
    kFirst,      // this copy holds the lock
    kSecond,     // another copy holds it
    kUnguarded,  // the lock could not be had at all; run without one
  };
  // Gets the request of a later copy; returns the reply to send back.
  using Handler = std::function<InstanceMessage(const InstanceMessage& request)>;

  virtual ~SingleInstance() = default;

  [[nodiscard]] virtual Role Claim() = 0;
  // The first copy: starts answering requests (needs a running event loop).
  virtual bool Listen(Handler handler) = 0;
  // A later copy: sends `request` and waits up to `timeoutMs` for the reply;
  // nothing when no copy listens (it is still starting or already closing).
  [[nodiscard]] virtual std::optional<InstanceMessage> Send(const InstanceMessage& request,
                                                            int timeoutMs) = 0;
  // Stops listening and gives the lock up.
  virtual void Release() = 0;
};

}  // namespace nv::platform
