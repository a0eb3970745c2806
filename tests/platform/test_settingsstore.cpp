/*
 * Tests QtSettingsStore, which keeps ints, strings and byte blobs by section and name in one text
 * file. Most tests write through one store, drop it, and read through a fresh store over the same
 * path. That way they check what the file holds, not an in-memory copy. Each value keeps its kind:
 * a value written as one kind reads as nothing through the other two getters, and untagged text
 * written by hand reads only as a string.
 */
#include "platform/linux/qtsettingsstore.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nv::platform {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nv-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/Norvantis Pro.conf";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A fresh store over the same file, as the next run of the program sees it.
  std::unique_ptr<QtSettingsStore> Reopen() { return std::make_unique<QtSettingsStore>(path_); }

  std::string folder_;
  std::string path_;
};

using Bytes = std::vector<std::uint8_t>;

TEST_F(SettingsStoreTest, EveryKindSurvivesASaveAndReload) {
  const std::vector<std::int32_t> ints = {0, 1, -1, 42, INT32_MAX, INT32_MIN};
  // These strings look like numbers, like tagged values, or like the file's own syntax
  // (separators, quotes, comment marks, @ByteArray), or they hold newlines, tabs, edge spaces,
  // non-ASCII text and backslashes; each must come back unchanged.
  const std::vector<std::string> strings = {
      "", "plain", "42", "-7", "int:5", "hex:00ff", "str:tagged", "a, b; c = d", "\"quoted\"", "#not a comment",
      "@ByteArray(x)", "line one\nline two", "tab\there", " padded ", "Grüße – ★", "back\\slash",
  };
  // The empty blob must read back as an empty vector, not as nothing, and the 60-byte one checks
  // longer values.
  const std::vector<Bytes> blobs = {{}, {0x00}, {0x00, 0x01, 0xFE, 0xFF}, Bytes(60, 0xA5)};
  {
    auto store = Reopen();
    for (std::size_t i = 0; i < ints.size(); ++i) store->SetInt("Numbers", "N" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < strings.size(); ++i) store->SetString("Texts", "S" + std::to_string(i), strings[i]);
    for (std::size_t i = 0; i < blobs.size(); ++i) store->SetBinary("Blobs", "B" + std::to_string(i), blobs[i]);
    // Flushes to the file explicitly; the other tests leave the write to the store's destruction.
    store->Sync();
  }
  auto store = Reopen();
  for (std::size_t i = 0; i < ints.size(); ++i) {
    const std::string name = "N" + std::to_string(i);
    EXPECT_EQ(store->GetInt("Numbers", name), ints[i]);
    EXPECT_EQ(store->GetString("Numbers", name), std::nullopt) << name;
    EXPECT_EQ(store->GetBinary("Numbers", name), std::nullopt) << name;
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const std::string name = "S" + std::to_string(i);
    EXPECT_EQ(store->GetString("Texts", name), strings[i]);
    EXPECT_EQ(store->GetInt("Texts", name), std::nullopt) << strings[i];
    EXPECT_EQ(store->GetBinary("Texts", name), std::nullopt) << strings[i];
  }
  for (std::size_t i = 0; i < blobs.size(); ++i) {
    const std::string name = "B" + std::to_string(i);
    EXPECT_EQ(store->GetBinary("Blobs", name), blobs[i]);
    EXPECT_EQ(store->GetString("Blobs", name), std::nullopt) << name;
    EXPECT_EQ(store->GetInt("Blobs", name), std::nullopt) << name;
  }
}

TEST_F(SettingsStoreTest, SectionsKeepSameNamedValuesApart) {
  {
    auto store = Reopen();
    store->SetInt("TimeSync", "Enabled", 1);
    store->SetInt("TimeZones", "Enabled", 0);
    store->SetString("General", "Enabled", "yes");  // QSettings reserves [General] for itself
  }
  auto store = Reopen();
  EXPECT_EQ(store->GetInt("TimeSync", "Enabled"), 1);
  EXPECT_EQ(store->GetInt("TimeZones", "Enabled"), 0);
  EXPECT_EQ(store->GetString("General", "Enabled"), "yes");
}

// The Get methods give nullopt for a missing name or a missing section, while Int and String
// return the fallback passed in.
TEST_F(SettingsStoreTest, MissingValuesGiveNothingAndTheFallback) {
  auto store = Reopen();
  store->SetInt("Options", "Snooze", 10);
  EXPECT_EQ(store->GetInt("Options", "Missing"), std::nullopt);
  EXPECT_EQ(store->GetString("Nowhere", "Snooze"), std::nullopt);
  EXPECT_EQ(store->GetBinary("Options", "Missing"), std::nullopt);
  EXPECT_EQ(store->Int("Options", "Missing", 5), 5);
  EXPECT_EQ(store->String("Options", "Missing", "default"), "default");
}

// SetString under an existing int name replaces it, so the int kind is gone, and Remove deletes
// the name outright; both must hold after the reload.
TEST_F(SettingsStoreTest, ReplacingAndRemovingLastAcrossReloads) {
  {
    auto store = Reopen();
    store->SetInt("Options", "Snooze", 10);
    store->SetString("Options", "Snooze", "now a string");
    store->SetInt("Options", "Gone", 3);
    store->Remove("Options", "Gone");
  }
  auto store = Reopen();
  EXPECT_EQ(store->GetString("Options", "Snooze"), "now a string");
  EXPECT_EQ(store->GetInt("Options", "Snooze"), std::nullopt);
  EXPECT_EQ(store->GetInt("Options", "Gone"), std::nullopt);
}

TEST_F(SettingsStoreTest, HandEditedValuesReadSafely) {
  // A user edits the file in a text editor: untagged values are strings,
  // broken tagged ones give nothing instead of a wrong value.
  {
    std::ofstream file(path_);
    // Each line covers one hand edit: plain text, a bare number, an int tag with trailing junk,
    // hex with a non-hex digit, hex with an odd digit count, and a comma list.
    file << "[Options]\nTitle=typed by hand\nSnooze=10\nBadInt=int:12abc\nBadHex=hex:0g\nOddHex=hex:abc\n"
            "List=a, b\n";
  }
  auto store = Reopen();
  EXPECT_EQ(store->GetString("Options", "Title"), "typed by hand");
  EXPECT_EQ(store->GetString("Options", "Snooze"), "10");
  EXPECT_EQ(store->GetInt("Options", "Snooze"), std::nullopt);
  EXPECT_EQ(store->GetInt("Options", "BadInt"), std::nullopt);
  EXPECT_EQ(store->GetBinary("Options", "BadHex"), std::nullopt);
  EXPECT_EQ(store->GetBinary("Options", "OddHex"), std::nullopt);
  // QSettings reads "a, b" as a two-item list, which the store is expected to join back with a
  // bare comma, so such a line does not round-trip exactly.
  EXPECT_EQ(store->GetString("Options", "List"), "a,b");
}

TEST_F(SettingsStoreTest, TheUserStoreLivesUnderXdgConfigHome) {
  // Saved and restored by hand so that the default-constructed store puts its file inside the
  // temporary folder.
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved != nullptr ? saved : "";
  setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  {
    QtSettingsStore store;
    store.SetInt("Options", "Snooze", 15);
    store.Sync();
    EXPECT_EQ(store.FilePath(), folder_ + "/Tessaly/Norvantis Pro.conf");
  }
  // The variable is restored before the check, and the file is reopened by explicit path, so the
  // check does not depend on the environment.
  if (saved != nullptr) setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  EXPECT_TRUE(fs::exists(folder_ + "/Tessaly/Norvantis Pro.conf"));
  EXPECT_EQ(QtSettingsStore(folder_ + "/Tessaly/Norvantis Pro.conf").GetInt("Options", "Snooze"), 15);
}

}  // namespace
}  // namespace nv::platform
