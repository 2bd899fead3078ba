// The bridge's typed settings: defaults for keys never written, getters that leave the store
// as it was, and values that another process sees as soon as a setter returns.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/NativeBridge.h"
#include "tests/game_shell/ShellFixture.h"

namespace {

class SettingsBridge : public shelltest::ShellTest {};

struct TypeCase {
  const char* type;
  std::function<bool()> readsDefault;  // the getter on the absent key "probe"
  std::function<void()> write;         // the setter on "probe"
  bv::StoredValue written;
};

const TypeCase kTypes[] = {
    {"bool", [] { return NativeBridge::GetPrefsBool("probe") == false; },
     [] { NativeBridge::SetPrefsBool("probe", true); }, bv::StoredValue(true)},
    {"int", [] { return NativeBridge::GetPrefsInt("probe") == 0; },
     [] { NativeBridge::SetPrefsInt("probe", -7); }, bv::StoredValue(-7)},
    {"float", [] { return NativeBridge::GetPrefsFloat("probe") == 0.0f; },
     [] { NativeBridge::SetPrefsFloat("probe", 0.935897f); }, bv::StoredValue(0.935897f)},
    {"string", [] { return NativeBridge::GetPrefsString("probe").empty(); },
     [] { NativeBridge::SetPrefsString("probe", "APPLOVIN"); }, bv::StoredValue("APPLOVIN")},
};

TEST_F(SettingsBridge, AbsentKeysReadTheDefaultAndWritesLandAtOnce) {
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(c.type);
    store().remove("probe");
    EXPECT_TRUE(c.readsDefault());
    EXPECT_FALSE(store().get("probe").has_value()) << "a getter never writes its default back";

    c.write();
    // a second store on the same file stands for the next process
    bv::SqliteStore other(folder().file("settings.db"), nullptr);
    EXPECT_EQ(other.get("probe"), std::optional<bv::StoredValue>(c.written));
  }
}

TEST(SettingsBridgeWithoutStore, ReadsDefaultsAndSaysSoOnce) {
  bvtest::SceneHarness h;
  NativeBridge::SetPrefsInt("Level_Complated_3", 1);
  NativeBridge::SetPrefsString("bannerAd_0", "ADMOB");
  EXPECT_EQ(NativeBridge::GetPrefsInt("Level_Complated_3"), 0);
  EXPECT_EQ(NativeBridge::GetPrefsString("bannerAd_0"), "");
  EXPECT_FALSE(NativeBridge::GetPrefsBool("isMusicOn"));
  int told = 0;
  for (const std::string& line : h.logLines()) told += line.find("no settings store") != std::string::npos;
  EXPECT_LE(told, 1);
}

}  // namespace
