/*
 * Runs static Java methods for native code. A call goes through lookUp, which takes the thread's
 * environment from envFor and then resolves class and method; the caller makes the call, clears
 * whatever it threw and releases the class reference. One counter, shared by all threads, covers
 * just the time spent inside Java, and a thread-local remembers which VM to detach from when the
 * thread ends. JniLinkOpener puts its link check in front of the same path.
 */
#include "app/jni/JniHost.h"

#include <atomic>

#include "engine/services/LinkOpener.h"
#include "engine/services/Log.h"

namespace app::jni {

namespace {

// detaches a thread that JniHost attached, when the thread ends
struct Attachment {
  JavaVM* vm = nullptr;
  ~Attachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local Attachment tAttachment;

std::atomic<int> gCallsInFlight{0};

// counts a host method call while it runs
struct InFlight {
  InFlight() { ++gCallsInFlight; }
  ~InFlight() { --gCallsInFlight; }
};

// true when an exception was pending; it is cleared
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

}  // namespace

int JniHost::callsInFlight() { return gCallsInFlight; }

JNIEnv* JniHost::envFor(JavaVM* vm) {
  if (!vm) return nullptr;
  void* env = nullptr;
  jint r = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (r == JNI_OK) return static_cast<JNIEnv*>(env);
  // Only JNI_EDETACHED can be cured by attaching; another failure, such as an unsupported JNI
  // version, ends here.
  if (r != JNI_EDETACHED) return nullptr;
  // A daemon thread does not hold up the VM's shutdown.
  if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return nullptr;
  // Set only after an attach made here, so a thread the VM already knew keeps a null vm and is not
  // detached at its end.
  tAttachment.vm = vm;
  return static_cast<JNIEnv*>(env);
}

JNIEnv* JniHost::lookUp(const std::string& classPath, const std::string& name,
                        const std::string& signature, jclass& cls, jmethodID& method) {
  JNIEnv* env = envFor(vm_);
  if (!env) {
    bv::logf("host: no JVM for this thread; %s skipped", name.c_str());
    return nullptr;
  }
  cls = env->FindClass(classPath.c_str());
  if (!cls) {
    clearException(env);
    bv::logf("host: class %s not found; %s skipped", classPath.c_str(), name.c_str());
    return nullptr;
  }
  method = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
  if (!method) {
    clearException(env);
    env->DeleteLocalRef(cls);
    bv::logf("host: %s.%s%s not found; skipped", classPath.c_str(), name.c_str(),
             signature.c_str());
    return nullptr;
  }
  return env;
}

bool JniHost::callStaticVoid(const std::string& classPath, const std::string& name,
                             const std::string& signature) {
  jclass cls = nullptr;
  jmethodID method = nullptr;
  JNIEnv* env = lookUp(classPath, name, signature, cls, method);
  if (!env) return false;
  {
    // The block ends the count before the exception is handled and logged.
    InFlight counted;
    env->CallStaticVoidMethod(cls, method);
  }
  if (clearException(env)) bv::logf("host: %s threw; carrying on", name.c_str());
  env->DeleteLocalRef(cls);
  return true;
}

std::optional<bool> JniHost::callStaticBool(const std::string& classPath, const std::string& name,
                                            const std::string& signature) {
  jclass cls = nullptr;
  jmethodID method = nullptr;
  JNIEnv* env = lookUp(classPath, name, signature, cls, method);
  if (!env) return std::nullopt;
  bool answer;
  {
    InFlight counted;
    answer = env->CallStaticBooleanMethod(cls, method) == JNI_TRUE;
  }
  if (clearException(env)) {
    bv::logf("host: %s threw; counted as false", name.c_str());
    // After a throw the returned value means nothing, so false replaces it; nullopt is kept for a
    // method that was not called.
    answer = false;
  }
  env->DeleteLocalRef(cls);
  return answer;
}

bool JniHost::callStaticVoidString(const std::string& classPath, const std::string& name,
                                   const std::string& argument) {
  const std::string signature = "(Ljava/lang/String;)V";
  jclass cls = nullptr;
  jmethodID method = nullptr;
  JNIEnv* env = lookUp(classPath, name, signature, cls, method);
  if (!env) return false;
  // NewStringUTF reads modified UTF-8 up to the first zero byte; a null result comes with a
  // pending exception.
  jstring arg = env->NewStringUTF(argument.c_str());
  if (!arg) {
    clearException(env);
    env->DeleteLocalRef(cls);
    bv::logf("host: no Java string for %s; skipped", name.c_str());
    return false;
  }
  {
    InFlight counted;
    env->CallStaticVoidMethod(cls, method, arg);
  }
  bool threw = clearException(env);
  if (threw) bv::logf("host: %s threw; carrying on", name.c_str());
  // A natively attached thread has no return to Java that would free its local references, so they
  // would pile up until it detaches.
  env->DeleteLocalRef(arg);
  env->DeleteLocalRef(cls);
  return !threw;
}

void JniLinkOpener::open(const std::string& url) {
  if (!bv::isOpenableLink(url)) {
    bv::logRefusedLink(log_, url);
    return;
  }
  if (log_) log_->printf("LINK: %s", url.c_str());
  host_.callStaticVoidString(classPath_, "openLink", url);
}

}  // namespace app::jni
