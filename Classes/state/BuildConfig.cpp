#include "state/BuildConfig.h"

namespace {
// kSdkKeyBytes and kSdkKeyLength, generated into the build folder from a setting outside the
// source
#include "bv_sdk_key.inc"
}  // namespace

namespace game::config {

std::string sdkKey() {
  return std::string(reinterpret_cast<const char*>(kSdkKeyBytes), kSdkKeyLength);
}

bool hasSdkKey() { return kSdkKeyLength > 0; }

}  // namespace game::config
