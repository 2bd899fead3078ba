// libbloomveil's entry points: static native methods of the host class (BV_HOST_CLASS_PATH),
// their exported names mangled from it (BV_JNI_PREFIX). The README's "Host integration" shows
// the Java side.
//
// THREAD CONTRACT
//
// The game thread is the thread that steps frames. Any thread may call nativeStep; the thread
// that does becomes the game thread (a render thread that is replaced by a new one simply
// starts stepping). Every host method the game calls is called on the game thread, from
// inside nativeStep (the network check of nativeRequestAdvert excepted: on its caller's).
//
// Frame calls wait for each other, and nothing else ever waits:
//   nativeStep, nativeDrawFrame   a frame stepped or drawn on another thread at that moment is
//                                 waited for, then this one runs. Stepping and drawing are
//                                 separate calls; the first of either launches the game.
//   nativeState, nativeRequestAdvert("network")
//                                 answer with the game to themselves: they wait like a frame.
// Any thread, never waiting, never lost:
//   nativeStart, nativeStop       at once when no frame runs; called while one runs (on another
//                                 thread, or from inside a host method the game called), they
//                                 take effect when that frame ends, and the last one wins. A
//                                 start while a game runs replaces it. After nativeStop returns
//                                 no new frame of that game begins.
//   nativeResize                  the new window size is applied at the start of the next frame
//                                 call: the view follows at once, the scenes built after it fit
//                                 the new window.
//   nativeTouch, nativeBack, nativeBackground, nativeForeground, nativeRequestAdvert (but
//   "network"), every host callback
//                                 queued, and run on the game thread at the start of the next
//                                 step in the order they came; at once when called on the game
//                                 thread itself (between frames, or from inside a host method).
//   applovinIdSet                 the configured key, from any thread.
//   nativeSetSeed                 for the starts that follow, from any thread.
//
// When no game runs (before nativeStart, after nativeStop): frame calls draw and step nothing
// and answer false; input, lifecycle calls and callbacks are dropped; each says so in the log.
// Process exit with a game running is safe from any thread, including System.exit inside a
// host method: no frame begins or continues while the process ends, and nothing the game owns
// is torn down by it (every setting is already on disk).
//
// A host method must not wait for a thread that is itself waiting in a frame call.
#pragma once

#include <jni.h>

#include "bv_build_settings.h"

#define BV_JNI_CAT2(a, b) a##b
#define BV_JNI_CAT(a, b) BV_JNI_CAT2(a, b)
#define BV_JNI(name) BV_JNI_CAT(BV_JNI_PREFIX, name)

extern "C" {

// --- the library ---
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*);
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*);

// --- lifecycle and frames ---
// (II Ljava/lang/String;Ljava/lang/String;)Z: window pixels, content folder, settings file ("":
// the per-user default). False for an empty window.
JNIEXPORT jboolean JNICALL BV_JNI(nativeStart)(JNIEnv*, jclass, jint width, jint height,
                                               jstring contentDir, jstring storePath);
// (J)V: the random seed of the starts that follow (0: from the device); replays and tests
JNIEXPORT void JNICALL BV_JNI(nativeSetSeed)(JNIEnv*, jclass, jlong seed);
// ()V
JNIEXPORT void JNICALL BV_JNI(nativeStop)(JNIEnv*, jclass);
// (D)Z: one frame of `seconds`; false when no game ran
JNIEXPORT jboolean JNICALL BV_JNI(nativeStep)(JNIEnv*, jclass, jdouble seconds);
// (Ljava/nio/ByteBuffer;III[I)Z: the current frame into a direct buffer, RGBA 8888
// premultiplied (an ARGB_8888 bitmap's bytes, a GL_RGBA texture upload), rows top to bottom
// `stride` bytes apart. Only what changed since this buffer was last filled is written, and
// changed[0..3] gets its x, y, width, height (an empty box when nothing changed). The last
// three buffers are remembered by address, size and stride, so a host may keep two or three in
// turn; any other buffer gets the whole frame. False, nothing written, when width x height is
// not the window's or the buffer cannot hold it.
JNIEXPORT jboolean JNICALL BV_JNI(nativeDrawFrame)(JNIEnv*, jclass, jobject pixels, jint width,
                                                   jint height, jint stride, jintArray changed);
// (II)Z: a new window size in pixels (rotation, split screen, a resized window)
JNIEXPORT jboolean JNICALL BV_JNI(nativeResize)(JNIEnv*, jclass, jint width, jint height);

// --- drawing through the host's OpenGL ES context (a GL view's renderer, on its render
// thread; frame calls, waiting like nativeDrawFrame) ---
// (Z)V: onSurfaceCreated, the host's EGL context current on the calling thread. A new context
// holds nothing of the last one: every picture goes up again from the decoded pixels the game
// keeps. keepsPixels: the surface keeps its pixels from one frame to the next (a preserved swap,
// or a host that does not swap after a frame with nothing new), so such a frame draws nothing.
JNIEXPORT void JNICALL BV_JNI(nativeGlSurfaceCreated)(JNIEnv*, jclass, jboolean keepsPixels);
// (II)Z: onSurfaceChanged: the surface's size in pixels, which the window follows (nativeResize)
JNIEXPORT jboolean JNICALL BV_JNI(nativeGlSurfaceChanged)(JNIEnv*, jclass, jint width,
                                                          jint height);
// ()I: onDrawFrame, after nativeStep: the current frame drawn into the bound framebuffer.
//   2  a new frame: keep the frames coming
//   1  nothing new on screen, but the game is busy (animations, timers): keep asking; where the
//      surface keeps its pixels nothing was drawn
//   0  nothing new and nothing under way: no frame is needed until a touch, a key, a host
//      callback, a size change or the foreground (RENDERMODE_WHEN_DIRTY, requestRender then)
//  -1  nothing drawn: no game runs, or no surface was created
JNIEXPORT jint JNICALL BV_JNI(nativeGlDrawFrame)(JNIEnv*, jclass);
// ()V: the surface goes, its context still current (queued on the render thread before it
// ends): what the game made in the context is deleted
JNIEXPORT void JNICALL BV_JNI(nativeGlSurfaceDestroyed)(JNIEnv*, jclass);
// ()V: the context is gone already (EGL_CONTEXT_LOST, a paused view that let it go): nothing
// is deleted; the next nativeGlSurfaceCreated makes it all again
JNIEXPORT void JNICALL BV_JNI(nativeGlContextLost)(JNIEnv*, jclass);

// (IIFF)V: phase 0 down, 1 move, 2 up, 3 cancel; finger id; window pixels from the top-left
JNIEXPORT void JNICALL BV_JNI(nativeTouch)(JNIEnv*, jclass, jint phase, jint id, jfloat x,
                                           jfloat y);
// ()V each
JNIEXPORT void JNICALL BV_JNI(nativeBack)(JNIEnv*, jclass);
JNIEXPORT void JNICALL BV_JNI(nativeBackground)(JNIEnv*, jclass);
JNIEXPORT void JNICALL BV_JNI(nativeForeground)(JNIEnv*, jclass);
// ()Ljava/lang/String;: the game's state as JSON ({"running":false} when none runs)
JNIEXPORT jstring JNICALL BV_JNI(nativeState)(JNIEnv*, jclass);
// (Ljava/lang/String;)Z: an advert request as the game's screens make it: "banner",
// "fullscreen", "rewarded", or "network" (the network check, whose answer is returned)
JNIEXPORT jboolean JNICALL BV_JNI(nativeRequestAdvert)(JNIEnv*, jclass, jstring kind);

// --- callbacks from the host, ()V unless noted ---
JNIEXPORT void JNICALL BV_JNI(soundOff)(JNIEnv*, jclass);
JNIEXPORT void JNICALL BV_JNI(soundOn)(JNIEnv*, jclass);
JNIEXPORT void JNICALL BV_JNI(shareComplate)(JNIEnv*, jclass);
// (F)V: the banner's height in device pixels
JNIEXPORT void JNICALL BV_JNI(bannerAdScaleGet)(JNIEnv*, jclass, jfloat height);
JNIEXPORT void JNICALL BV_JNI(bannerAdScaleFaild)(JNIEnv*, jclass);
JNIEXPORT void JNICALL BV_JNI(bannerAdNotShow)(JNIEnv*, jclass);
// ()Ljava/lang/String;
JNIEXPORT jstring JNICALL BV_JNI(applovinIdSet)(JNIEnv*, jclass);
JNIEXPORT void JNICALL BV_JNI(rewardAdShowDone)(JNIEnv*, jclass);
JNIEXPORT void JNICALL BV_JNI(rewardAdShowFailed)(JNIEnv*, jclass);
JNIEXPORT void JNICALL BV_JNI(fulladCloseAnroid)(JNIEnv*, jclass);

}  // extern "C"
