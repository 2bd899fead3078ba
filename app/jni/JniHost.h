// The host over JNI: static methods of a Java class, looked up by class path, name and
// signature at every call. A class or method that cannot be found is logged and skipped, its
// pending Java exception cleared; an exception thrown by the host method is logged and cleared
// too (a boolean method then answers false). Local references are released after each call.
//
// Callable from any thread: a thread the JVM does not know is attached for as long as it lives.
#pragma once

#include <jni.h>

#include "engine/services/Services.h"

namespace app::jni {

class JniHost final : public bv::Host {
 public:
  explicit JniHost(JavaVM* vm) : vm_(vm) {}

  bool callStaticVoid(const std::string& classPath, const std::string& name,
                      const std::string& signature) override;
  std::optional<bool> callStaticBool(const std::string& classPath, const std::string& name,
                                     const std::string& signature) override;

  // a static void method taking one string; false when it cannot be found or called
  bool callStaticVoidString(const std::string& classPath, const std::string& name,
                            const std::string& argument);

  // host methods being called right now, on any thread (the process exit asks)
  static int callsInFlight();

  // the JNI environment of the calling thread, attaching it when needed; null without a VM
  static JNIEnv* envFor(JavaVM* vm);

 private:
  // this thread's environment with the class and method, or null (logged, exception cleared,
  // nothing left to release) when there is no VM for the thread or either is missing
  JNIEnv* lookUp(const std::string& classPath, const std::string& name,
                 const std::string& signature, jclass& cls, jmethodID& method);

  JavaVM* vm_;
};

// Links go to the host, which owns the device's browser and store: its static
// "openLink(Ljava/lang/String;)V". Only links isOpenableLink accepts are handed over.
class JniLinkOpener final : public bv::LinkOpener {
 public:
  JniLinkOpener(JniHost& host, std::string classPath, bv::Log* log)
      : host_(host), classPath_(std::move(classPath)), log_(log) {}
  void open(const std::string& url) override;
  void setLog(bv::Log* log) { log_ = log; }

 private:
  JniHost& host_;
  std::string classPath_;
  bv::Log* log_;
};

}  // namespace app::jni
