// What a phone's GL view gives a renderer, for the JVM host test: an OpenGL ES context current
// on the calling thread (surfaceless EGL over Mesa's software rasteriser) drawing into a
// framebuffer of the window's size, which the test reads back, and loses on request.
#include <jni.h>

#include <memory>
#include <vector>

#include "engine/render/gl/EglOffscreen.h"

namespace {

std::unique_ptr<bv::EglOffscreen> gContext;

jboolean make(JNIEnv*, jclass, jint width, jint height) {
  gContext = std::make_unique<bv::EglOffscreen>(width, height);
  return gContext->ok() ? JNI_TRUE : JNI_FALSE;
}

jboolean recreate(JNIEnv*, jclass) {
  return gContext && gContext->recreate() ? JNI_TRUE : JNI_FALSE;
}

// the framebuffer as RGBA bytes, rows top to bottom (as the ByteBuffer frames are)
jbyteArray readPixels(JNIEnv* env, jclass) {
  bv::Framebuffer fb;
  if (!gContext || !gContext->read(fb)) return nullptr;
  std::vector<jbyte> rgba(fb.pixels.size() * 4);
  for (size_t k = 0; k < fb.pixels.size(); ++k) {
    uint32_t p = fb.pixels[k];
    rgba[k * 4] = jbyte(p >> 16 & 0xff);
    rgba[k * 4 + 1] = jbyte(p >> 8 & 0xff);
    rgba[k * 4 + 2] = jbyte(p & 0xff);
    rgba[k * 4 + 3] = jbyte(p >> 24);
  }
  jbyteArray out = env->NewByteArray(jsize(rgba.size()));
  if (out) env->SetByteArrayRegion(out, 0, jsize(rgba.size()), rgba.data());
  return out;
}

void drop(JNIEnv*, jclass) { gContext.reset(); }

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jclass cls = env->FindClass(BV_GL_TEST_CLASS);
  if (!cls) return JNI_ERR;
  const JNINativeMethod methods[] = {
      {const_cast<char*>("make"), const_cast<char*>("(II)Z"), reinterpret_cast<void*>(&make)},
      {const_cast<char*>("recreate"), const_cast<char*>("()Z"), reinterpret_cast<void*>(&recreate)},
      {const_cast<char*>("read"), const_cast<char*>("()[B"), reinterpret_cast<void*>(&readPixels)},
      {const_cast<char*>("drop"), const_cast<char*>("()V"), reinterpret_cast<void*>(&drop)},
  };
  if (env->RegisterNatives(cls, methods, 4) != JNI_OK) return JNI_ERR;
  return JNI_VERSION_1_6;
}
