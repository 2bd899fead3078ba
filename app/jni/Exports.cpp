// The entry points of Exports.h: each turns its Java arguments into a GameRuntime call, which
// keeps the thread contract written there.
#include "app/jni/Exports.h"

#include <atomic>
#include <string>

#include "ads/HostCallbacks.h"
#include "ads/NativeAdNetwork.h"
#include "app/jni/GameRuntime.h"
#include "state/BuildConfig.h"

using app::jni::GameRuntime;

namespace {

// Holds the seed between nativeSetSeed and nativeStart, with 0 meaning that none was chosen. It is
// atomic because the two entry points may be called on different threads.
std::atomic<int64_t> gSeed{0};

// Copies the text so the JVM's buffer can be released here. A null string and a failed conversion
// both come back empty.
std::string toString(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) return {};
  std::string out(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

// a callback without arguments, for the game thread
void callback(void (*fn)(), const char* name) { GameRuntime::onGameThread(fn, name); }

}  // namespace

extern "C" {

// The VM pointer is kept rather than a JNIEnv, because an env belongs to one thread while the VM
// lets any thread get its own.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  GameRuntime::setVm(vm);
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
  // the code is about to go: the game must be gone first, not merely asked to go
  GameRuntime::stop(true);
  // Cleared last, so the VM is still set while the game shuts down.
  GameRuntime::setVm(nullptr);
}

// --- lifecycle and frames ---

JNIEXPORT jboolean JNICALL BV_JNI(nativeStart)(JNIEnv* env, jclass, jint width, jint height,
                                               jstring contentDir, jstring storePath) {
  app::jni::StartOptions o;
  o.width = width;
  o.height = height;
  o.contentDir = toString(env, contentDir);
  o.storePath = toString(env, storePath);
  // A zero seed leaves the default of the start options in place. Only the low 32 bits are used,
  // so 4294967297 becomes 1. A seed set after the start has no effect until the next nativeStart.
  if (int64_t seed = gSeed.load()) o.seed = static_cast<uint32_t>(seed);
  return GameRuntime::start(o) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL BV_JNI(nativeSetSeed)(JNIEnv*, jclass, jlong seed) { gSeed = seed; }

JNIEXPORT void JNICALL BV_JNI(nativeStop)(JNIEnv*, jclass) { GameRuntime::stop(); }

JNIEXPORT jboolean JNICALL BV_JNI(nativeStep)(JNIEnv*, jclass, jdouble seconds) {
  return GameRuntime::step(seconds) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL BV_JNI(nativeDrawFrame)(JNIEnv* env, jclass, jobject pixels,
                                                   jint width, jint height, jint stride,
                                                   jintArray changed) {
  app::jni::HostPixels out;
  if (pixels) {
    out.address = env->GetDirectBufferAddress(pixels);
    out.capacity = env->GetDirectBufferCapacity(pixels);
  }
  // JNI gives a null address or a capacity of -1 for a buffer that is not direct. The early return
  // leaves the caller's changed array untouched.
  if (!out.address || out.capacity < 0) {
    GameRuntime::note("nativeDrawFrame: the pixels are not a direct ByteBuffer; nothing drawn");
    return JNI_FALSE;
  }
  out.width = width;
  out.height = height;
  out.stride = stride;
  app::jni::FrameBox box;
  bool drawn = GameRuntime::drawFrame(out, box);
  if (changed) {
    // Writing four values into a shorter array would raise an exception in the Java caller. A
    // short array therefore loses only the report, not the frame; in a longer one only the first
    // four elements are written.
    if (env->GetArrayLength(changed) >= 4) {
      const jint b[4] = {box.x, box.y, box.width, box.height};
      env->SetIntArrayRegion(changed, 0, 4, b);
    } else {
      GameRuntime::note("nativeDrawFrame: the changed box needs an int[4]; not reported");
    }
  }
  // The box is copied out whether or not a frame was drawn, so the caller has to read it together
  // with this result.
  return drawn ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL BV_JNI(nativeResize)(JNIEnv*, jclass, jint width, jint height) {
  return GameRuntime::resize(width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL BV_JNI(nativeGlSurfaceCreated)(JNIEnv*, jclass, jboolean keepsPixels) {
  GameRuntime::glSurfaceCreated(keepsPixels == JNI_TRUE);
}

JNIEXPORT jboolean JNICALL BV_JNI(nativeGlSurfaceChanged)(JNIEnv*, jclass, jint width,
                                                          jint height) {
  return GameRuntime::glSurfaceChanged(width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL BV_JNI(nativeGlDrawFrame)(JNIEnv*, jclass) {
  return GameRuntime::glDrawFrame();
}

JNIEXPORT void JNICALL BV_JNI(nativeGlSurfaceDestroyed)(JNIEnv*, jclass) {
  GameRuntime::glSurfaceDestroyed();
}

JNIEXPORT void JNICALL BV_JNI(nativeGlContextLost)(JNIEnv*, jclass) {
  GameRuntime::glContextLost();
}

JNIEXPORT void JNICALL BV_JNI(nativeTouch)(JNIEnv*, jclass, jint phase, jint id, jfloat x,
                                           jfloat y) {
  // The cast below does not check its value, so a number outside the enum has to be stopped here:
  // 4 or -1 is noted and dropped.
  if (phase < 0 || phase > 3) {
    GameRuntime::note("nativeTouch: phase %d is not one of 0..3; ignored", phase);
    return;
  }
  GameRuntime::touch(static_cast<bv::TouchPhase>(phase), id, x, y);
}

JNIEXPORT void JNICALL BV_JNI(nativeBack)(JNIEnv*, jclass) { GameRuntime::back(); }
JNIEXPORT void JNICALL BV_JNI(nativeBackground)(JNIEnv*, jclass) { GameRuntime::background(); }
JNIEXPORT void JNICALL BV_JNI(nativeForeground)(JNIEnv*, jclass) { GameRuntime::foreground(); }

JNIEXPORT jstring JNICALL BV_JNI(nativeState)(JNIEnv* env, jclass) {
  // NewStringUTF copies the characters, and the temporary string lives until the end of this
  // statement, so the pointer stays valid long enough.
  return env->NewStringUTF(GameRuntime::state().dump().c_str());
}

// The kinds differ in what the result means. "network" gives the game's own answer, while for the
// three adverts true says only that the request was accepted for the game thread, not that an
// advert appeared.
JNIEXPORT jboolean JNICALL BV_JNI(nativeRequestAdvert)(JNIEnv* env, jclass, jstring kind) {
  std::string k = toString(env, kind);
  if (k == "network") {
    bool up = false;
    // The lambda writes to a local of this function, so this relies on askGame returning only once
    // the lambda can no longer run; onGameThread would not do here. If it is not run at all, the
    // answer stays false.
    GameRuntime::askGame([&up] { up = NativeAdNetwork::getInstance()->Is_Network_Connected(); },
                         "nativeRequestAdvert");
    return up ? JNI_TRUE : JNI_FALSE;
  }
  // Lambdas without captures convert to plain function pointers, so a pointer that is still null
  // after the three tests means an unknown kind. A null Java string arrives here as "" and ends
  // the same way.
  void (*request)() = nullptr;
  if (k == "banner") request = [] { NativeAdNetwork::getInstance()->AllShowBannerAd(); };
  if (k == "fullscreen") request = [] { NativeAdNetwork::getInstance()->FullAdShow(); };
  if (k == "rewarded") request = [] { NativeAdNetwork::getInstance()->RewardAdShow(); };
  if (!request) {
    GameRuntime::note("nativeRequestAdvert: '%s' is not an advert kind", k.c_str());
    return JNI_FALSE;
  }
  return GameRuntime::onGameThread(request, "nativeRequestAdvert") ? JNI_TRUE : JNI_FALSE;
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
  // Captured by value, because this call may have returned before the game thread runs the lambda.
  float h = height;
  GameRuntime::onGameThread([h] { callbacks::bannerAdScaleGet(h); }, "bannerAdScaleGet");
}

JNIEXPORT void JNICALL BV_JNI(bannerAdScaleFaild)(JNIEnv*, jclass) {
  callback(callbacks::bannerAdScaleFaild, "bannerAdScaleFaild");
}
JNIEXPORT void JNICALL BV_JNI(bannerAdNotShow)(JNIEnv*, jclass) {
  callback(callbacks::bannerAdNotShow, "bannerAdNotShow");
}

// the SDK key as a new Java string; "" when the build has none
JNIEXPORT jstring JNICALL BV_JNI(applovinIdSet)(JNIEnv* env, jclass) {
  // the key is a build constant and may be read anywhere; the game's own log line (which never
  // shows the key) is its business, on its thread
  GameRuntime::onGameThread([] { (void)callbacks::applovinIdSet(); }, "applovinIdSet");
  // Java needs the string now, so it is read directly here and the result of the posted call is
  // dropped. The string returned is a copy that belongs to the JVM.
  return env->NewStringUTF(game::config::sdkKey().c_str());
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
