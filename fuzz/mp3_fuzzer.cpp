// Sounds as the audio player loads them: an effect decoded whole, and music opened for
// streaming, from any bytes under a sound's name. SDL runs on its dummy audio driver.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_AUDIO) != 0) return 0;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // SDL has no stream of nothing to hand over
  // the source is closed here, not by the mixer: a music load that fails does not always
  // close it
  SDL_RWops* effect = SDL_RWFromConstMem(data, int(size));
  if (Mix_Chunk* chunk = Mix_LoadWAV_RW(effect, 0)) Mix_FreeChunk(chunk);
  SDL_RWclose(effect);
  SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
  if (Mix_Music* music = Mix_LoadMUS_RW(stream, 0)) Mix_FreeMusic(music);
  SDL_RWclose(stream);
  return 0;
}
