// libbloomveil.so: JNI_OnLoad, the native start-up and engine glue a Java host drives the game
// with, and the host's callbacks. Every function is a static native method of the host class;
// its exported name is mangled from the configured class path (BV_JNI_PREFIX).
//
// Callbacks and input may arrive on any Java thread: they are handed to the game's main thread
// (the thread that called nativeStart) and run there at the start of the next frame.
#include <jni.h>

#include <string>

#include "ads/NativeAdNetwork.h"
#include "app/jni/GameRuntime.h"
#include "engine/core/Director.h"
#include "kit/HostCallbacks.h"
#include "shell/BuildConfig.h"

#define BV_JNI_CAT2(a, b) a##b
#define BV_JNI_CAT(a, b) BV_JNI_CAT2(a, b)
#define BV_JNI(name) BV_JNI_CAT(BV_JNI_PREFIX, name)

using app::jni::GameRuntime;

namespace {

std::string toString(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) return {};
  std::string out(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

// a callback without arguments, run on the game's main thread
void callback(void (*fn)(), const char* name) {
  if (!GameRuntime::running()) {
    bv::logf("host callback %s before the game started; ignored", name);
    return;
  }
  GameRuntime::onGameThread(fn);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  GameRuntime::setVm(vm);
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
  GameRuntime::stop();
  GameRuntime::setVm(nullptr);
}

// --- native start-up and engine glue ---

JNIEXPORT jboolean JNICALL BV_JNI(nativeStart)(JNIEnv* env, jclass, jint width, jint height,
                                               jstring contentDir, jstring storePath) {
  app::jni::StartOptions o;
  o.width = width;
  o.height = height;
  o.contentDir = toString(env, contentDir);
  o.storePath = toString(env, storePath);
  return GameRuntime::start(o) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL BV_JNI(nativeStop)(JNIEnv*, jclass) { GameRuntime::stop(); }

JNIEXPORT void JNICALL BV_JNI(nativeStep)(JNIEnv*, jclass, jdouble seconds) {
  GameRuntime::step(seconds);
}

// phase: 0 down, 1 move, 2 up, 3 cancel; x, y in window pixels from the top-left corner
JNIEXPORT void JNICALL BV_JNI(nativeTouch)(JNIEnv*, jclass, jint phase, jint id, jfloat x,
                                           jfloat y) {
  if (phase < 0 || phase > 3) {
    bv::logf("nativeTouch: phase %d is not one of 0..3; ignored", phase);
    return;
  }
  GameRuntime::touch(static_cast<bv::TouchPhase>(phase), id, x, y);
}

JNIEXPORT void JNICALL BV_JNI(nativeBack)(JNIEnv*, jclass) { GameRuntime::back(); }
JNIEXPORT void JNICALL BV_JNI(nativeBackground)(JNIEnv*, jclass) { GameRuntime::background(); }
JNIEXPORT void JNICALL BV_JNI(nativeForeground)(JNIEnv*, jclass) { GameRuntime::foreground(); }

// the game's state as JSON; on the main thread only (elsewhere it would race the frame)
JNIEXPORT jstring JNICALL BV_JNI(nativeState)(JNIEnv* env, jclass) {
  std::string json = GameRuntime::running() && !GameRuntime::onMainThread()
                         ? std::string("{\"error\":\"not the game thread\"}")
                         : GameRuntime::state().dump();
  return env->NewStringUTF(json.c_str());
}

// an advert request as the game's screens make it: "banner", "fullscreen", "rewarded", or
// "network" (the network check; its answer is returned). False for an unknown kind.
JNIEXPORT jboolean JNICALL BV_JNI(nativeRequestAdvert)(JNIEnv* env, jclass, jstring kind) {
  std::string k = toString(env, kind);
  if (!GameRuntime::running()) return JNI_FALSE;
  if (k == "network") {
    if (!GameRuntime::onMainThread()) return JNI_FALSE;
    return NativeAdNetwork::getInstance()->Is_Network_Connected() ? JNI_TRUE : JNI_FALSE;
  }
  void (*request)() = nullptr;
  if (k == "banner") request = [] { NativeAdNetwork::getInstance()->AllShowBannerAd(); };
  if (k == "fullscreen") request = [] { NativeAdNetwork::getInstance()->FullAdShow(); };
  if (k == "rewarded") request = [] { NativeAdNetwork::getInstance()->RewardAdShow(); };
  if (!request) {
    bv::logf("nativeRequestAdvert: '%s' is not an advert kind", k.c_str());
    return JNI_FALSE;
  }
  return GameRuntime::onGameThread(request) ? JNI_TRUE : JNI_FALSE;
}

// --- callbacks from the host ---

JNIEXPORT void JNICALL BV_JNI(soundOff)(JNIEnv*, jclass) {
  callback(callbacks::soundOff, "soundOff");
}
JNIEXPORT void JNICALL BV_JNI(soundOn)(JNIEnv*, jclass) { callback(callbacks::soundOn, "soundOn"); }
JNIEXPORT void JNICALL BV_JNI(shareComplate)(JNIEnv*, jclass) {
  callback(callbacks::shareComplate, "shareComplate");
}

JNIEXPORT void JNICALL BV_JNI(bannerAdScaleGet)(JNIEnv*, jclass, jfloat height) {
  if (!GameRuntime::running()) {
    bv::logf("host callback bannerAdScaleGet before the game started; ignored");
    return;
  }
  float h = height;
  GameRuntime::onGameThread([h] { callbacks::bannerAdScaleGet(h); });
}

JNIEXPORT void JNICALL BV_JNI(bannerAdScaleFaild)(JNIEnv*, jclass) {
  callback(callbacks::bannerAdScaleFaild, "bannerAdScaleFaild");
}
JNIEXPORT void JNICALL BV_JNI(bannerAdNotShow)(JNIEnv*, jclass) {
  callback(callbacks::bannerAdNotShow, "bannerAdNotShow");
}

// the SDK key as a new Java string; "" when the build has none
JNIEXPORT jstring JNICALL BV_JNI(applovinIdSet)(JNIEnv* env, jclass) {
  std::string key;
  if (GameRuntime::onMainThread()) {
    key = callbacks::applovinIdSet();
  } else {
    // the key is a build constant and may be read anywhere; the log line belongs to the game
    if (GameRuntime::running()) GameRuntime::onGameThread([] { (void)callbacks::applovinIdSet(); });
    key = game::config::sdkKey();
  }
  return env->NewStringUTF(key.c_str());
}

JNIEXPORT void JNICALL BV_JNI(rewardAdShowDone)(JNIEnv*, jclass) {
  callback(callbacks::rewardAdShowDone, "rewardAdShowDone");
}
JNIEXPORT void JNICALL BV_JNI(rewardAdShowFailed)(JNIEnv*, jclass) {
  callback(callbacks::rewardAdShowFailed, "rewardAdShowFailed");
}
JNIEXPORT void JNICALL BV_JNI(fulladCloseAnroid)(JNIEnv*, jclass) {
  callback(callbacks::fulladCloseAnroid, "fulladCloseAnroid");
}

}  // extern "C"
