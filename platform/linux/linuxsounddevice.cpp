#include "platform/linux/linuxsounddevice.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QUrl>

#include "platform/linux/linuxmidi.h"
#include "platform/linux/themesounds.h"

namespace nv::platform {

namespace {

// The user's private runtime folder (a memory file system on systemd
// machines) holds the chime images; without one, the temporary folder.
QString ImageFileTemplate() {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
  return folder + QStringLiteral("/norvantis-sound-XXXXXX.wav");
}

std::unique_ptr<QTemporaryFile> WriteImageFile(const QByteArray& image) {
  auto file = std::make_unique<QTemporaryFile>(ImageFileTemplate());
  if (!file->open() || file->write(image) != image.size() || !file->flush()) return nullptr;
  file->close();
  return file;
}

// What Qt's audio layer writes by itself when no sound server answers.
constexpr QLatin1StringView kNoServerWarning("PulseAudioService:");

QtMessageHandler previousHandler = nullptr;

void HoldBackNoServerWarning(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (message.startsWith(kNoServerWarning)) return;
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

// A machine without sound (a server, a container, a session without audio)
// is no fault here, but Qt's audio layer says so on stderr: once when it
// first looks for a sound server, and again for every wave played without
// an output. The first is held back while the outputs are listed, and
// asking first means no wave is started to fail.
bool HasAudioOutput() {
  previousHandler = qInstallMessageHandler(HoldBackNoServerWarning);
  const bool any = !QMediaDevices::audioOutputs().isEmpty();
  qInstallMessageHandler(previousHandler);
  return any;
}

}  // namespace

LinuxSoundDevice::LinuxSoundDevice() : themeSounds_(std::make_unique<ThemeSounds>()) {}

LinuxSoundDevice::~LinuxSoundDevice() { ReleaseWave(); }

void LinuxSoundDevice::PlayWaveFile(const std::string& path) {
  const QString file = QString::fromStdString(path);
  QMetaObject::invokeMethod(this, [this, file] { StartWave(file, nullptr); });
}

void LinuxSoundDevice::PlayWaveImage(std::span<const std::uint8_t> image) {
  // Copied here, on the caller's thread, so the caller may free its image
  // as soon as this returns.
  const QByteArray bytes(reinterpret_cast<const char*>(image.data()),
                         static_cast<qsizetype>(image.size()));
  QMetaObject::invokeMethod(this, [this, bytes] {
    std::unique_ptr<QTemporaryFile> file = WriteImageFile(bytes);
    if (!file) return;
    const QString path = file->fileName();
    StartWave(path, std::move(file));
  });
}

void LinuxSoundDevice::StopWaves() {
  QMetaObject::invokeMethod(this, [this] { ReleaseWave(); });
}

void LinuxSoundDevice::Beep(BeepKind kind) { themeSounds_->Play(kind); }

int LinuxSoundDevice::OpenMidi(const std::string& path, std::unique_ptr<MidiSequence>* sequence) {
  return OpenFluidMidi(path, sequence);
}

void LinuxSoundDevice::StartWave(const QString& path, std::unique_ptr<QTemporaryFile> imageFile) {
  // One wave at a time: the new one replaces whatever still plays.
  ReleaseWave();
  if (!HasAudioOutput()) return;
  imageFile_ = std::move(imageFile);
  QSoundEffect* wave = new QSoundEffect(this);
  wave_ = wave;
  // The wave lets go of its file once it has played, or failed to load
  // (no audio output, not a wave file); both end silently.
  connect(wave, &QSoundEffect::playingChanged, this, [this, wave] {
    if (!wave->isPlaying() && wave_ == wave) ReleaseWave();
  });
  connect(wave, &QSoundEffect::statusChanged, this, [this, wave] {
    if (wave->status() == QSoundEffect::Error && wave_ == wave) ReleaseWave();
  });
  wave->setSource(QUrl::fromLocalFile(path));
  wave->play();
}

void LinuxSoundDevice::ReleaseWave() {
  if (wave_) {
    wave_->disconnect(this);
    wave_->stop();
    wave_->deleteLater();
  }
  wave_ = nullptr;
  imageFile_.reset();
}

}  // namespace nv::platform
