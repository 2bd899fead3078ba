/*
 * Passes static method calls to the current director's host and answers false when there is no
 * director or no host, so callers need no check of their own.
 */
#include "kit/HostInterface.h"

#include "engine/core/Director.h"

namespace {
bv::Host* currentHost() {
  bv::Director* d = bv::Director::current();
  return d ? d->services().host : nullptr;
}
}  // namespace

bool HostInterface::callVoid(const char* classPath, const Method& method) {
  bv::Host* h = currentHost();
  return h && h->callStaticVoid(classPath, method.name, method.signature);
}

// An empty result also becomes false, so the caller cannot tell a missing method from a real no.
bool HostInterface::callBool(const char* classPath, const Method& method) {
  bv::Host* h = currentHost();
  return h && h->callStaticBool(classPath, method.name, method.signature).value_or(false);
}
