// Pictures as the texture cache reads them: any bytes under a picture's name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  bv::Ptr<bv::Texture> t = bv::decodeImage(data, size, &why);
  // a picture is either decoded with a size inside the limits, or refused with a reason
  if (t ? t->width() <= 0 || t->height() <= 0 : why.empty()) __builtin_trap();
  return 0;
}
