// Build-time settings of the game (the build's cache settings, see Classes/cmake/BuildConfig.cmake).
// The SDK key is not here: it is a secret handed to the build from outside the source, and only
// sdkKey() reads it.
#pragma once

#include <array>
#include <string>

#include "bv_build_settings.h"

namespace game::config {

// the host activity's class, slash-separated JNI form
inline constexpr const char* kHostClassPath = BV_HOST_CLASS_PATH;

// the store links of the more-games popup, in the order the splash fills More_Link
inline constexpr std::array<const char*, 10> kStoreLinks = BV_STORE_LINKS;

// the game's own store page (rate button) and the publisher's privacy policy
inline constexpr const char* kStorePageLink = BV_STORE_PAGE_LINK;
inline constexpr const char* kPrivacyPolicyLink = BV_PRIVACY_LINK;

// the SDK key of the second ad network, or "" when the build was given none. The value is
// only ever handed to the host: never log it, show it or store it.
std::string sdkKey();
bool hasSdkKey();

}  // namespace game::config
