/*
 * Turns InstanceMessage values into the little-endian frames of the header and back.
 * EncodeInstanceMessage writes kind, id and data length, then the data. DecodeInstanceMessage
 * reads one frame from the front of a growing buffer. It checks kind and length as soon as the 12
 * header bytes are there, so a bad length is refused at once instead of waiting for bytes that
 * never come.
 */
#include "platform/api/singleinstance.h"

namespace nv::platform {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

[[nodiscard]] std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Builds the value from the highest byte down, so bytes 01 02 00 00 give 0x201.
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<std::size_t>(i)];
  return value;
}

[[nodiscard]] bool KnownKind(std::uint32_t kind) {
  return kind >= static_cast<std::uint32_t>(InstanceMessage::Kind::kCommand) &&
         kind <= static_cast<std::uint32_t>(InstanceMessage::Kind::kReply);
}

}  // namespace

std::vector<std::uint8_t> EncodeInstanceMessage(const InstanceMessage& message) {
  std::vector<std::uint8_t> out;
  out.reserve(kInstanceHeaderSize + message.data.size());
  PutU32(out, static_cast<std::uint32_t>(message.kind));
  PutU32(out, message.id);
  PutU32(out, static_cast<std::uint32_t>(message.data.size()));
  out.insert(out.end(), message.data.begin(), message.data.end());
  return out;
}

FrameStatus DecodeInstanceMessage(const std::vector<std::uint8_t>& bytes, InstanceMessage* message,
                                  std::size_t* consumed) {
  if (bytes.size() < kInstanceHeaderSize) return FrameStatus::kNeedMore;
  const std::uint32_t kind = GetU32(bytes, 0);
  const std::uint32_t length = GetU32(bytes, 8);
  if (!KnownKind(kind) || length > kMaxInstanceData) return FrameStatus::kMalformed;
  const std::size_t total = kInstanceHeaderSize + length;
  if (bytes.size() < total) return FrameStatus::kNeedMore;
  message->kind = static_cast<InstanceMessage::Kind>(kind);
  message->id = GetU32(bytes, 4);
  // Copies only this frame's block; any bytes after total belong to the next frame, and the caller
  // drops the consumed ones.
  message->data.assign(bytes.begin() + kInstanceHeaderSize, bytes.begin() + static_cast<std::ptrdiff_t>(total));
  *consumed = total;
  return FrameStatus::kComplete;
}

}  // namespace nv::platform
