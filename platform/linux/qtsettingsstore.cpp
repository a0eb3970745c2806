/*
 * Stores typed settings in an INI file through one QSettings object. Each Set method puts a kind
 * tag in front of its value's text and hands it to Write. Each Get method fetches the text through
 * Raw and accepts it only when the tag matches its own kind. Raw joins a value that QSettings
 * split at commas back into one string, so hand-typed text reads whole. Changes stay pending in
 * QSettings until Sync or destruction.
 */
#include "platform/linux/qtsettingsstore.h"

#include <QStandardPaths>
#include <QStringList>

namespace nv::platform {
namespace {

// The kind tags in front of every stored value (see the header).
const QString kIntTag = QStringLiteral("int:");
const QString kStringTag = QStringLiteral("str:");
const QString kBinaryTag = QStringLiteral("hex:");

// Joins section and name with '/', which QSettings reads as a group separator, so section "Main"
// and name "Snooze" become the key Main/Snooze.
QString Key(const std::string& section, const std::string& name) {
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(name);
}

// Checked before QByteArray::fromHex, which skips characters that are not hex digits instead of
// failing. An odd length or any stray character makes the whole value unreadable, while empty text
// passes and decodes to no bytes.
bool IsHexText(QStringView text) {
  if (text.size() % 2 != 0) return false;
  for (QChar c : text) {
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) &&
        !(c >= QLatin1Char('A') && c <= QLatin1Char('F'))) {
      return false;
    }
  }
  return true;
}

// Qt's own user-scope INI path would end in ".ini"; the store's file is
// named the way Linux configuration files are, with ".conf".
QString UserStorePath() {
  // Without XDG_CONFIG_HOME, Qt's generic config location is ~/.config, so the file lands in a
  // company folder under it.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
         QString::fromUtf8(kSettingsCompany) + QLatin1Char('/') + QString::fromUtf8(kSettingsProfile) +
         QStringLiteral(".conf");
}

}  // namespace

QtSettingsStore::QtSettingsStore() : settings_(std::make_unique<QSettings>(UserStorePath(), QSettings::IniFormat)) {}

QtSettingsStore::QtSettingsStore(const std::string& iniPath)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat)) {}

// QSettings writes what is pending when it goes.
QtSettingsStore::~QtSettingsStore() = default;

std::optional<QString> QtSettingsStore::Raw(const std::string& section, const std::string& name) const {
  const QVariant value = settings_->value(Key(section, name));
  // A key that is absent gives an invalid QVariant.
  if (!value.isValid()) return std::nullopt;
  // A hand-typed value with unquoted commas comes back as a list.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

std::optional<std::int32_t> QtSettingsStore::GetInt(const std::string& section, const std::string& name) const {
  const auto raw = Raw(section, name);
  // A value with no tag or with another kind's tag is not an integer.
  if (!raw || !raw->startsWith(kIntTag)) return std::nullopt;
  bool ok = false;
  // toInt fails on non-digits or on text beyond the int range, so "int:12x" and a bare "int:" both
  // read as nothing.
  const int value = QStringView(*raw).mid(kIntTag.size()).toInt(&ok);
  if (!ok) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::string> QtSettingsStore::GetString(const std::string& section,
                                                      const std::string& name) const {
  const auto raw = Raw(section, name);
  if (!raw) return std::nullopt;
  if (raw->startsWith(kStringTag)) return QStringView(*raw).mid(kStringTag.size()).toString().toStdString();
  // Text under another kind's tag reads as nothing, while untagged text is returned whole, so
  // "Title=hello" reads "hello".
  if (raw->startsWith(kIntTag) || raw->startsWith(kBinaryTag)) return std::nullopt;
  return raw->toStdString();
}

std::optional<std::vector<std::uint8_t>> QtSettingsStore::GetBinary(const std::string& section,
                                                                    const std::string& name) const {
  const auto raw = Raw(section, name);
  if (!raw || !raw->startsWith(kBinaryTag)) return std::nullopt;
  const QStringView hex = QStringView(*raw).mid(kBinaryTag.size());
  if (!IsHexText(hex)) return std::nullopt;
  // fromHex takes either letter case, so "hex:0aFF" gives the bytes 0x0a and 0xff.
  const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void QtSettingsStore::SetInt(const std::string& section, const std::string& name, std::int32_t value) {
  Write(section, name, kIntTag + QString::number(value));
}

void QtSettingsStore::SetString(const std::string& section, const std::string& name, const std::string& value) {
  Write(section, name, kStringTag + QString::fromStdString(value));
}

void QtSettingsStore::SetBinary(const std::string& section, const std::string& name,
                                const std::vector<std::uint8_t>& value) {
  const QByteArray bytes(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size()));
  // toHex writes two lowercase digits per byte, and an empty vector is stored as "hex:".
  Write(section, name, kBinaryTag + QString::fromLatin1(bytes.toHex()));
}

void QtSettingsStore::Write(const std::string& section, const std::string& name, const QString& tagged) {
  settings_->setValue(Key(section, name), tagged);
}

void QtSettingsStore::Remove(const std::string& section, const std::string& name) {
  settings_->remove(Key(section, name));
}

// Writes pending changes to the file now and reloads anything changed there by others.
void QtSettingsStore::Sync() { settings_->sync(); }

std::string QtSettingsStore::FilePath() const { return settings_->fileName().toStdString(); }

}  // namespace nv::platform
