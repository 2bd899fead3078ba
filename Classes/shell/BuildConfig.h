// Build-time settings of the game. The SDK key is not here: it is a secret handed to the build
// from outside the source (see BuildConfig.cpp).
#pragma once

namespace game::config {

#ifndef BV_HOST_CLASS_PATH
#define BV_HOST_CLASS_PATH "org/bloomveil/game/AppActivity"
#endif
inline constexpr const char* kHostClassPath = BV_HOST_CLASS_PATH;

}  // namespace game::config
