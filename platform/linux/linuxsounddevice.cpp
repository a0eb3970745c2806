#include "platform/linux/linuxsounddevice.h"

#include <QDir>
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
