/*
 * Tests storing fonts as fixed-size binary records in the settings and reading them back for a
 * given screen resolution. Heights are stored in points and turned into negative pixel heights on
 * load, where the record is also normalised. A missing or wrongly sized value falls back to the
 * default face, and records convert to and from QFont.
 */
#include "app/fontsetting.h"

#include <gtest/gtest.h>

#include "platform/testing/testplatform.h"
#include "settings/appsettings.h"

namespace nv {
namespace {

constexpr int kDpi = 96;

// Copies the record's bytes into a vector, the form SetBinary takes.
std::vector<std::uint8_t> Bytes(const FontRecord& record) {
  const auto bytes = record.ToBytes();
  return {bytes.begin(), bytes.end()};
}

class FontSettingTest : public ::testing::Test {
 protected:
  testing::TestPlatform platform_;
};

// What a stored record turns into: heights in points kept to 8..24, the
// fields a widget font cannot use cleared.
TEST_F(FontSettingTest, LoadingNormalisesTheRecord) {
  FontRecord stored;
  stored.height = 30;
  stored.width = 7;
  stored.escapement = 900;
  stored.weight = 600;
  stored.italic = 1;
  stored.underline = 1;
  stored.strikeOut = 1;
  stored.quality = 5;
  stored.SetFaceName("DejaVu Serif");
  platform_.settings.SetBinary(kMainSettingsSection, "ListFont", Bytes(stored));

  const FontRecord font = LoadFontSetting("", "ListFont", kDpi);
  // The stored 30 points are held to 24, and 24 × 96 / 72 = 32 pixels, written as a negative
  // height.
  EXPECT_EQ(font.height, -32) << "24 points at 96 dpi";
  EXPECT_EQ(font.width, 0);
  EXPECT_EQ(font.escapement, 0);
  EXPECT_EQ(font.weight, kNormalWeight) << "600 is not bold";
  EXPECT_EQ(font.italic, 1);
  EXPECT_EQ(font.underline, 0);
  EXPECT_EQ(font.strikeOut, 0);
  EXPECT_EQ(font.quality, 0);
  EXPECT_EQ(font.charSet, kDefaultCharSet);
  EXPECT_EQ(font.FaceName(), "DejaVu Serif");
}

// Nothing stored, or a value of the wrong size: the smallest Arial.
TEST_F(FontSettingTest, AMissingOrDamagedValueGivesTheDefaultFont) {
  // 59 bytes is not FontRecord::kSize, so this value counts as damaged.
  platform_.settings.SetBinary(kMainSettingsSection, "Short", std::vector<std::uint8_t>(59, 0x41));
  for (const char* name : {"Missing", "Short"}) {
    const FontRecord font = LoadFontSetting("", name, kDpi);
    // 8 × 96 / 72 ≈ 10.67, which comes back as -11.
    EXPECT_EQ(font.height, -11) << name << ": 8 points at 96 dpi";
    EXPECT_EQ(font.weight, kNormalWeight);
    EXPECT_EQ(font.FaceName(), kDefaultFontFace);
  }
}

TEST_F(FontSettingTest, SavedFontsReadBackUnderTheirSubkey) {
  FontRecord font;
  font.height = -16;  // 12 points at 96 dpi
  font.weight = kBoldWeight;
  font.charSet = 1;
  font.SetFaceName("Liberation Sans");
  SaveFontSetting(font, "Printing", "Header", kDpi);

  // The subkey is joined to the main section with "/".
  const auto stored = platform_.settings.GetBinary(std::string(kMainSettingsSection) + "/Printing", "Header");
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), FontRecord::kSize);
  // -16 pixels at 96 dpi is stored as 16 × 72 / 96 = 12 points in the first byte.
  EXPECT_EQ((*stored)[0], 12) << "the store keeps points";
  EXPECT_EQ(LoadFontSetting("Printing", "Header", kDpi), font);
  // 12 × 192 / 72 = 32.
  EXPECT_EQ(LoadFontSetting("Printing", "Header", 192).height, -32) << "same points, twice the dots";
}

TEST_F(FontSettingTest, RecordsBecomeWidgetFonts) {
  FontRecord record;
  record.height = -20;
  record.weight = kBoldWeight;
  record.italic = 1;
  record.SetFaceName("DejaVu Sans");
  const QFont font = FontFromRecord(record);
  // A negative height becomes a pixel size of its magnitude, and RecordFromFont at the same dpi
  // turns it back into -20.
  EXPECT_EQ(font.pixelSize(), 20);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(RecordFromFont(font, kDpi).height, -20);
  EXPECT_EQ(RecordFromFont(font, kDpi).weight, kBoldWeight);
}

}  // namespace
}  // namespace nv
