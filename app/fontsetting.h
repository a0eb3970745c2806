#pragma once

// Fonts kept in the settings store: 60-byte font records (storage/fontrecord.h)
// whose height is stored in points, turned into QFont for the widgets.

#include <QFont>

#include <string>

#include "storage/fontrecord.h"

namespace nv {

// Stored heights outside this range are brought back into it: smaller text is
// unreadable in a reminder, larger does not fit the windows.
inline constexpr int kMinFontPoints = 8;
inline constexpr int kMaxFontPoints = 24;
inline constexpr int kBoldWeight = 700;
inline constexpr int kNormalWeight = 400;
// A character set of 0 ("ANSI") is read as 1 ("default"), so a record that
// was never filled in does not pin a character set.
inline constexpr std::uint8_t kDefaultCharSet = 1;
inline constexpr const char* kDefaultFontFace = "Arial";
inline constexpr int kPointsPerInch = 72;

// The logical vertical resolution of the primary screen (96 without one).
[[nodiscard]] int ScreenDpiY();

// Reads the font `valueName` from the main section, or from main section +
// subkey when `subkey` is not empty. A value that is missing or not exactly
// 60 bytes reads as an empty record; either way the result is normalised:
// height clamped to 8..24 points and returned as negative pixels at `dpiY`,
// width, angles, underline, strike-out and the precision bytes cleared,
// weight 700 or 400, character set 0 read as 1, an empty face read as "Arial".
[[nodiscard]] FontRecord LoadFontSetting(const std::string& subkey, const std::string& valueName,
                                         int dpiY = ScreenDpiY());
// Writes `font` with its pixel height turned back into points.
void SaveFontSetting(const FontRecord& font, const std::string& subkey,
                     const std::string& valueName, int dpiY = ScreenDpiY());

// The widget font of a record (negative height = pixels, positive = points).
[[nodiscard]] QFont FontFromRecord(const FontRecord& record);
// The record of a widget font, its height in negative pixels at `dpiY`.
[[nodiscard]] FontRecord RecordFromFont(const QFont& font, int dpiY = ScreenDpiY());

}  // namespace nv
