#include "resources/icons/predefinedicons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace nv::resources {
namespace {

struct NamedIcon {
  std::string name;
  IconImage small;
  IconImage large;
};

// The thirteen icons the catalogue and the quick reminders rely on.
std::vector<NamedIcon> AllIcons() {
  static const std::array<const char*, kPredefinedTypeIconCount> kTypeNames = {
      "Alarm",   "Anniversary", "Appointment", "Birthday", "Phone Call", "Holiday",
      "Internet", "Meeting",    "Payment",     "Travel",   "TV program"};
  std::vector<NamedIcon> icons;
  for (int i = 0; i < kPredefinedTypeIconCount; ++i) {
    icons.push_back({kTypeNames[i], PredefinedTypeIcon(i, kSmallIconSize), PredefinedTypeIcon(i, kLargeIconSize)});
  }
  icons.push_back({"undefined", UndefinedTypeIcon(kSmallIconSize), UndefinedTypeIcon(kLargeIconSize)});
  icons.push_back({"quick reminder", QuickReminderIcon(kSmallIconSize), QuickReminderIcon(kLargeIconSize)});
  return icons;
}

std::uint32_t Alpha(std::uint32_t argb) { return argb >> 24; }

int PixelCount(const IconImage& icon) { return icon.width * icon.height; }

// A drawing whose shapes failed to render (a broken path draws nothing)
// leaves an almost transparent icon; every real drawing covers far more.
constexpr double kMinimumCoveredShare = 0.2;
constexpr std::uint32_t kCoveredAlpha = 0x80;

double CoveredShare(const IconImage& icon) {
  const auto covered = std::count_if(icon.argb, icon.argb + PixelCount(icon),
                                     [](std::uint32_t p) { return Alpha(p) >= kCoveredAlpha; });
  return static_cast<double>(covered) / PixelCount(icon);
}

bool SamePixels(const IconImage& a, const IconImage& b) {
  return std::equal(a.argb, a.argb + PixelCount(a), b.argb);
}

TEST(PredefinedIcons, EveryIconExistsInBothSizesAndIsADrawing) {
  for (const NamedIcon& icon : AllIcons()) {
    SCOPED_TRACE(icon.name);
    for (const auto& [image, size] : {std::pair{icon.small, kSmallIconSize}, std::pair{icon.large, kLargeIconSize}}) {
      ASSERT_FALSE(image.IsEmpty());
      EXPECT_EQ(image.width, size);
      EXPECT_EQ(image.height, size);
      EXPECT_GE(CoveredShare(image), kMinimumCoveredShare) << size << " px";
      // The corners stay transparent: the catalogue's lists draw the icons over
      // any background, so an opaque square would show as a box.
      EXPECT_EQ(Alpha(image.argb[0]), 0U) << size << " px";
    }
  }
}

// A slot table that repeated one drawing would give several types the same icon.
TEST(PredefinedIcons, NoTwoIconsAreTheSame) {
  const std::vector<NamedIcon> icons = AllIcons();
  for (std::size_t a = 0; a < icons.size(); ++a) {
    for (std::size_t b = a + 1; b < icons.size(); ++b) {
      EXPECT_FALSE(SamePixels(icons[a].small, icons[b].small)) << icons[a].name << " / " << icons[b].name;
      EXPECT_FALSE(SamePixels(icons[a].large, icons[b].large)) << icons[a].name << " / " << icons[b].name;
    }
  }
}

// Icons handed to the storage layer premultiplied would show dark fringes:
// only straight alpha lets an edge pixel keep a channel brighter than its alpha.
TEST(PredefinedIcons, EdgesCarryStraightAlpha) {
  int brightEdges = 0;
  for (const NamedIcon& icon : AllIcons()) {
    for (const IconImage& image : {icon.small, icon.large}) {
      brightEdges += static_cast<int>(std::count_if(image.argb, image.argb + PixelCount(image), [](std::uint32_t p) {
        const std::uint32_t alpha = Alpha(p);
        const std::uint32_t brightest = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
        return alpha > 0 && alpha < 0xFF && brightest > alpha;
      }));
    }
  }
  EXPECT_GT(brightEdges, 0);
}

TEST(PredefinedIcons, RequestsOutsideTheSetGiveTheEmptyImage) {
  struct Case {
    const char* what;
    IconImage image;
  };
  const std::array<Case, 6> cases = {{
      {"type -1", PredefinedTypeIcon(-1, kSmallIconSize)},
      {"type 11", PredefinedTypeIcon(kPredefinedTypeIconCount, kLargeIconSize)},
      {"type size 24", PredefinedTypeIcon(0, 24)},
      {"type size 0", PredefinedTypeIcon(0, 0)},
      {"undefined size 48", UndefinedTypeIcon(48)},
      {"quick reminder size 8", QuickReminderIcon(8)},
  }};
  for (const Case& c : cases) {
    EXPECT_TRUE(c.image.IsEmpty()) << c.what;
    EXPECT_EQ(c.image.width, 0) << c.what;
    EXPECT_EQ(c.image.height, 0) << c.what;
  }
}

}  // namespace
}  // namespace nv::resources
