/*
 * Makes an OpenGL ES 2 context without any window surface and gives it a texture-backed
 * framebuffer to draw into. The constructor settles the display once; makeContext and makeTarget
 * build what depends on it, and recreate repeats that second half on the same display. A failing
 * step leaves its reason in why_. The GL calls act on whichever context is current on the calling
 * thread, so makeCurrent has to come first when another one has been bound since.
 */
#include "engine/render/gl/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/render/gl/GlRenderer.h"

namespace bv {

namespace {

// Matches whole words in a space-separated list, so "EGL_KHR_image" is not found inside
// "EGL_KHR_image_base". A null list, which eglQueryString gives on failure, holds no extensions.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

}  // namespace

EglOffscreen::EglOffscreen(int width, int height) : width_(width), height_(height) {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  EGLDisplay dpy = EGL_NO_DISPLAY;
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
      dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  // Also reached when the surfaceless platform is missing or refused a display; the default
  // display may still support contexts without a surface.
  if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) {
    why_ = "no EGL display";
    return;
  }
  // Kept only once initialised, so the destructor and recreate can take a non-null display_ as
  // usable.
  display_ = dpy;
  if (!hasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    why_ = "the EGL display cannot make a context current without a surface";
    return;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    why_ = "no OpenGL ES through EGL";
    return;
  }
  ok_ = makeContext();
}

bool EglOffscreen::makeContext() {
  EGLDisplay dpy = display_;
  // no surface of any kind is asked for: the context draws into framebuffer objects only
  const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, wanted, &config, 1, &count) || count < 1) {
    why_ = "no OpenGL ES 2 configuration";
    return false;
  }
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, attributes);
  if (ctx == EGL_NO_CONTEXT) {
    why_ = "no OpenGL ES 2 context";
    return false;
  }
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    eglDestroyContext(dpy, ctx);
    why_ = "the OpenGL ES 2 context cannot be made current";
    return false;
  }
  // Stored only once the context is current, so a failed attempt leaves context_ null and the
  // destructor has nothing to destroy.
  context_ = ctx;
  makeTarget();
  return true;
}

void EglOffscreen::makeTarget() {
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  // The default minifying filter expects mipmaps, which this single-level texture lacks.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    why_ = "the offscreen framebuffer is incomplete";
    ok_ = false;
  }
}

void EglOffscreen::dropTarget() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  framebuffer_ = colour_ = 0;
}

EglOffscreen::~EglOffscreen() {
  if (!display_) return;
  if (context_) {
    dropTarget();
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  // the display stays initialised: EGL displays are shared by the process, and another
  // offscreen context may be using it
}

void EglOffscreen::resize(int width, int height) {
  // An unchanged size keeps the target and its pixels; a new size starts with undefined contents,
  // as the texture is allocated without data.
  if (!ok_ || (width == width_ && height == height_)) return;
  width_ = width;
  height_ = height;
  dropTarget();
  makeTarget();
}

bool EglOffscreen::recreate() {
  if (!display_ || !context_) return false;
  // no objects deleted first: a lost context takes them with it
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  context_ = nullptr;
  framebuffer_ = colour_ = 0;
  ok_ = makeContext();
  return ok_;
}

void EglOffscreen::makeCurrent() {
  if (context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

bool EglOffscreen::read(Framebuffer& out) const {
  if (!ok_) return false;
  // glReadPixels takes from the bound framebuffer, which other drawing may have changed.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return GlRenderer::readFrame(width_, height_, out);
}

}  // namespace bv
