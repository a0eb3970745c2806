/*
 * Moves font records between the settings store, where the height is kept in points, and the
 * widgets, where a record's height is negative pixels at the screen's vertical resolution.
 * LoadFontSetting reads the raw bytes, normalises every field and converts points to pixels, while
 * SaveFontSetting converts pixels back to points before writing. FontFromRecord and RecordFromFont
 * translate between records and QFont.
 */
#include "app/fontsetting.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "platform/api/services.h"
#include "settings/appsettings.h"

namespace nv {

namespace {

constexpr int kFallbackDpi = 96;

[[nodiscard]] std::string FontSection(const std::string& subkey) {
  // The store nests sections with "/" (a group inside the main group).
  return subkey.empty() ? std::string(kMainSettingsSection)
                        : std::string(kMainSettingsSection) + "/" + subkey;
}

// Example: 10 points at 96 DPI gives lround(10 * 96 / 72) = lround(13.33) = 13 pixels.
[[nodiscard]] int PointsToPixels(int points, int dpiY) {
  return static_cast<int>(std::lround(static_cast<double>(points) * dpiY / kPointsPerInch));
}

// Example: 13 pixels at 96 DPI gives lround(13 * 72 / 96) = lround(9.75) = 10 points.
[[nodiscard]] int PixelsToPoints(int pixels, int dpiY) {
  return static_cast<int>(std::lround(static_cast<double>(pixels) * kPointsPerInch / dpiY));
}

}  // namespace

int ScreenDpiY() {
  // Only a GUI application has screens, so a plain core application or none at all gets the
  // fallback before primaryScreen is asked.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return kFallbackDpi;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kFallbackDpi;
  const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
  return dpi > 0 ? dpi : kFallbackDpi;
}

FontRecord LoadFontSetting(const std::string& subkey, const std::string& valueName, int dpiY) {
  FontRecord font;
  if (const platform::SettingsStore* store = platform::Current().settings) {
    const auto bytes = store->GetBinary(FontSection(subkey), valueName);
    // A value of any other length is ignored whole and the default record is normalised instead.
    if (bytes && bytes->size() == FontRecord::kSize) {
      std::array<std::uint8_t, FontRecord::kSize> raw{};
      std::copy(bytes->begin(), bytes->end(), raw.begin());
      font = FontRecord::FromBytes(raw);
    }
  }
  // The height is clamped before conversion, so a stored 0 or 72 comes out as 8 or 24 points.
  const int points = std::clamp(font.height, kMinFontPoints, kMaxFontPoints);
  font.height = -PointsToPixels(points, dpiY);
  font.width = 0;
  font.escapement = 0;
  font.orientation = 0;
  font.underline = 0;
  font.strikeOut = 0;
  font.outPrecision = 0;
  font.clipPrecision = 0;
  font.quality = 0;
  font.pitchAndFamily = 0;
  // Only exactly 700 stays bold: a stored 600 loads as 400, while FontFromRecord counts any weight
  // from 700 up as bold.
  font.weight = font.weight == kBoldWeight ? kBoldWeight : kNormalWeight;
  if (font.charSet == 0) font.charSet = kDefaultCharSet;
  if (font.FaceName().empty()) font.SetFaceName(kDefaultFontFace);
  return font;
}

void SaveFontSetting(const FontRecord& font, const std::string& subkey,
                     const std::string& valueName, int dpiY) {
  platform::SettingsStore* store = platform::Current().settings;
  if (store == nullptr) return;
  FontRecord stored = font;
  // A positive height is taken as points already and is written unchanged.
  stored.height = font.height < 0 ? PixelsToPoints(-font.height, dpiY) : font.height;
  const auto bytes = stored.ToBytes();
  store->SetBinary(FontSection(subkey), valueName, {bytes.begin(), bytes.end()});
}

QFont FontFromRecord(const FontRecord& record) {
  QFont font(QString::fromStdString(record.FaceName()));
  if (record.height < 0) {
    font.setPixelSize(-record.height);
  } else if (record.height > 0) {
    font.setPointSize(record.height);
  }
  font.setBold(record.weight >= kBoldWeight);
  font.setItalic(record.italic != 0);
  font.setUnderline(record.underline != 0);
  font.setStrikeOut(record.strikeOut != 0);
  return font;
}

FontRecord RecordFromFont(const QFont& font, int dpiY) {
  FontRecord record;
  // pixelSize() is not positive when the font was sized in points, so the rounded point size is
  // converted to pixels at dpiY.
  record.height = font.pixelSize() > 0 ? -font.pixelSize()
                                       : -PointsToPixels(static_cast<int>(std::lround(font.pointSizeF())), dpiY);
  record.weight = font.bold() ? kBoldWeight : kNormalWeight;
  record.italic = font.italic() ? 1 : 0;
  record.underline = font.underline() ? 1 : 0;
  record.strikeOut = font.strikeOut() ? 1 : 0;
  record.charSet = kDefaultCharSet;
  record.SetFaceName(font.family().toStdString());
  return record;
}

}  // namespace nv
