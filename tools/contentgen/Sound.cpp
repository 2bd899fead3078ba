/*
 * Turns a content item into an MP3, either from a built-in synth recipe or from a line spoken by
 * espeak-ng. Recipes mix generators into a Buf; one-shot sounds then pass through done(), which
 * fades their ends, while loops are wrapped or crossfaded so that they join without a gap. Speech
 * is collected through a callback, trimmed and respoken at other rates until it fits its time.
 * Both routes yield mono float samples in a Pcm, which makeSound() hands to the LAME encoder. The
 * speech engine's state is shared and guarded by one mutex.
 */
#include "Sound.h"

#include <espeak-ng/speak_lib.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Draw.h"

namespace gen {

namespace {

constexpr double kTau = 6.283185307179586;

// Equal temperament around A4: note 69 gives 440 Hz, 81 gives 880 and 60 about 261.6.
double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Mixing buffer: generators add into it, so layers may overlap in any order. Writes past the end
// are dropped, which lets a generator ring longer than the buffer without a check of its own.
struct Buf {
  int rate = 44100;
  std::vector<float> s;
  explicit Buf(double seconds, int r = 44100) : rate(r), s(size_t(seconds * r) + 1, 0.f) {}
  size_t at(double t) const { return size_t(std::max(0.0, t) * rate); }
  void add(size_t i, double v) {
    if (i < s.size()) s[i] += float(v);
  }
};

// a struck bell-like tone: a few partials with exponential decay
void bell(Buf& b, double t0, double hz, double amp, double decay, double bright = 0.3) {
  // After six decay times the envelope is down to about 0.0025, so stopping there is hardly
  // audible; a decay of 0.35 runs for 2.1 s.
  size_t i0 = b.at(t0), n = size_t(decay * 6 * b.rate);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / b.rate;
    // The ramp reaches full level after 2.5 ms, which softens the onset.
    double env = std::exp(-t / decay) * std::min(1.0, t * 400);
    // The upper partials die faster than the fundamental, so the tone starts bright and mellows;
    // the 3.01 ratio keeps the third one slightly out of tune, as in a real bell.
    double v = std::sin(kTau * hz * t) + bright * std::sin(kTau * hz * 2.0 * t) * std::exp(-t / (decay * 0.4)) +
               0.15 * std::sin(kTau * hz * 3.01 * t) * std::exp(-t / (decay * 0.25));
    b.add(i0 + i, amp * env * v);
  }
}

// soft sustained tone with attack and release
void pad(Buf& b, double t0, double dur, double hz, double amp) {
  size_t i0 = b.at(t0), n = size_t((dur + 0.3) * b.rate);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / b.rate;
    // The release starts at dur with a 0.1 s time constant; the extra 0.3 s in n lets it fall to
    // about 5 % before the tone is cut.
    double env = std::min(1.0, t / 0.08) * (t > dur ? std::exp(-(t - dur) / 0.1) : 1.0);
    double v = std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * hz * 2 * t + 0.5);
    b.add(i0 + i, amp * env * v);
  }
}

void pluckBass(Buf& b, double t0, double hz, double amp) {
  size_t i0 = b.at(t0), n = size_t(0.45 * b.rate);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / b.rate;
    double ph = std::fmod(hz * t, 1.0);
    // Triangle wave from the phase: 0 gives 1, 0.25 gives 0 and 0.5 gives -1. It starts at its
    // peak, so the short ramp below is needed to avoid a click.
    double tri = 4 * std::abs(ph - 0.5) - 1;
    b.add(i0 + i, amp * std::exp(-t / 0.18) * std::min(1.0, t * 300) * tri);
  }
}

// Small generator that relies on uint32_t wrapping. A given seed repeats the same sequence, so a
// recipe gives the same noise on each run.
struct Noise {
  uint32_t s = 12345;
  double white() {
    s = s * 1664525u + 1013904223u;
    // Keeps the upper 24 bits, the better mixed ones, and maps them to -1 up to just under 1.
    return (s >> 8) / 8388608.0 - 1.0;
  }
};

// a biquad band-pass (constant peak gain)
struct BandPass {
  // The x1 coefficient of this filter is zero, so there is no b1 and run() keeps x1 just to pass
  // it on to x2.
  double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(double hz, double q, int rate) { set(hz, q, rate); }
  // Replaces the coefficients but leaves the sample history alone, so a sweep can retune in
  // mid-sound without restarting the filter.
  void set(double hz, double q, int rate) {
    double w = kTau * hz / rate, al = std::sin(w) / (2 * q), a0 = 1 + al;
    b0 = al / a0;
    b2 = -al / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - al) / a0;
  }
  double run(double x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct OnePole {
  double a, y = 0;
  OnePole(double hz, int rate) : a(1 - std::exp(-kTau * hz / rate)) {}
  double low(double x) { return y += a * (x - y); }
};

// filtered noise shaped by an envelope function of time; the band may sweep
template <class Env, class Freq>
void noise(Buf& b, double t0, double dur, double q, double amp, Env env, Freq freq, uint32_t seed) {
  Noise n;
  n.s = seed;
  BandPass bp(freq(0.0), q, b.rate);
  size_t i0 = b.at(t0), len = size_t(dur * b.rate);
  for (size_t i = 0; i < len; ++i) {
    double t = double(i) / b.rate;
    // Retunes every 64 samples, about 1.5 ms at 44100 Hz, to spare the trigonometry on each one.
    // Both env and freq receive progress from 0 to 1, not seconds.
    if (i % 64 == 0) bp.set(freq(t / dur), q, b.rate);
    b.add(i0 + i, amp * env(t / dur) * bp.run(n.white()));
  }
}

void chirp(Buf& b, double t0, double dur, double f0, double f1, double amp) {
  size_t i0 = b.at(t0), len = size_t(dur * b.rate);
  double ph = 0;
  for (size_t i = 0; i < len; ++i) {
    double u = double(i) / len;
    // Phase is accumulated step by step because the frequency changes; multiplying the current
    // frequency by the time would sweep too far.
    ph += kTau * (f0 + (f1 - f0) * u) / b.rate;
    // The envelope is zero at the start and falls to zero at the end, so the chirp needs no extra
    // fade.
    b.add(i0 + i, amp * std::sin(ph) * std::sin(M_PI * u) * (1 - u));
  }
}

void click(Buf& b, double t0, double hz, double amp, double decay) {
  size_t i0 = b.at(t0), len = size_t(decay * 8 * b.rate);
  for (size_t i = 0; i < len; ++i) {
    double t = double(i) / b.rate;
    b.add(i0 + i, amp * std::exp(-t / decay) * std::sin(kTau * hz * t));
  }
}

void normalize(std::vector<float>& s, double peak) {
  double m = 0;
  for (float v : s) m = std::max(m, double(std::abs(v)));
  // Silence has no peak to scale to, and dividing by it would fill the buffer with NaN.
  if (m <= 0) return;
  for (float& v : s) v = float(v * peak / m);
}

void fadeEnds(std::vector<float>& s, int rate, double in, double out) {
  size_t ni = size_t(in * rate), no = size_t(out * rate);
  for (size_t i = 0; i < ni && i < s.size(); ++i) s[i] *= float(double(i) / ni);
  for (size_t i = 0; i < no && i < s.size(); ++i) s[s.size() - 1 - i] *= float(double(i) / no);
}

// a loop of `len` seconds: whatever rings past the end is folded back onto the start
Pcm fold(const Buf& b, double len) {
  Pcm p;
  p.rate = b.rate;
  size_t n = size_t(len * b.rate);
  p.samples.assign(n, 0.f);
  // With the 17.14 s tune, a tail sample at 18.14 s is added at 1.0 s. The sum can exceed the old
  // peak, so callers normalize after folding. A len shorter than one sample would make n zero and
  // break the modulo.
  for (size_t i = 0; i < b.s.size(); ++i) p.samples[i % n] += b.s[i];
  return p;
}

// Finishes a one-shot sound: the level is set first, then 2 ms in and 20 ms out are faded to avoid
// clicks. The samples are moved out, so b is spent afterwards. Loops must not come through here,
// as the fades would leave a dip at the seam.
Pcm done(Buf& b, double peak = 0.85) {
  normalize(b.s, peak);
  fadeEnds(b.s, b.rate, 0.002, 0.02);
  Pcm p;
  p.rate = b.rate;
  p.samples = std::move(b.s);
  return p;
}

Pcm music() {
  // eight bars of a gentle waltz-free 4/4 tune at 112 bpm: C Am F G, twice, with a bell melody
  const double beat = 60.0 / 112, bar = beat * 4, len = bar * 8;
  // Three extra seconds hold the tails of the last notes, the longest being a 2.1 s bell, for
  // fold() to wrap onto the start.
  Buf b(len + 3);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int roots[4] = {48, 45, 41, 43};
  const int melody[32] = {76, 74, 72, 74, 76, 76, 76, 79, 72, 72, 74, 76, 77, 76, 74, 72,
                          69, 72, 77, 76, 74, 72, 74, 76, 79, 77, 76, 74, 74, 76, 74, 72};
  for (int barI = 0; barI < 8; ++barI) {
    int c = barI % 4;
    double t = barI * bar;
    for (int n : chords[c]) pad(b, t, bar - 0.05, noteHz(n), 0.05);
    pluckBass(b, t, noteHz(roots[c]), 0.28);
    // Seven semitones above the root is the fifth, played on the third beat: 48 is answered by 55.
    pluckBass(b, t + beat * 2, noteHz(roots[c] + 7), 0.22);
    for (int k = 0; k < 4; ++k) {
      int m = melody[(barI * 4 + k) % 32];
      bell(b, t + k * beat, noteHz(m), 0.22, 0.35, 0.35);
      // Passing note half a beat after the second and fourth beats: three semitones below the
      // melody after the second, two above it after the fourth.
      if (k % 2 == 1) bell(b, t + k * beat + beat * 0.5, noteHz(m + (k == 3 ? 2 : -3)), 0.1, 0.25, 0.3);
      // a soft shaker on the off-beats
      noise(b, t + k * beat + beat * 0.5, 0.05, 2.0, 0.06, [](double u) { return (1 - u) * (1 - u); },
            [](double) { return 7000.0; }, 77 + k + barI * 4);
    }
  }
  Pcm p = fold(b, len);
  normalize(p.samples, 0.7);
  return p;
}

}  // namespace

// Picks the recipe by name and returns false for an unknown one, leaving out untouched. The index
// matters just to "sparkle".
bool synthesize(const std::string& look, int index, Pcm& out) {
  if (look == "music") {
    out = music();
    return true;
  }
  if (look == "tap") {
    Buf b(0.12);
    chirp(b, 0, 0.07, 1400, 700, 0.8);
    click(b, 0, 3000, 0.3, 0.004);
    out = done(b);
    return true;
  }
  if (look == "sparkle") {
    const double bases[4] = {72, 74, 76, 79};
    // Indexes count from 1 and wrap after four: 1 gives 72, 4 gives 79, 5 gives 72 again. An index
    // of 0 or less is treated as 1.
    double base = bases[(std::max(index, 1) - 1) % 4];
    Buf b(1.2);
    const int steps[4] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i) bell(b, i * 0.07, noteHz(base + steps[i]), 0.3, 0.25, 0.5);
    for (int i = 0; i < 6; ++i) bell(b, 0.2 + i * 0.05, noteHz(base + 24 + (i % 3) * 3), 0.06, 0.12, 0.2);
    out = done(b, 0.8);
    return true;
  }
  if (look == "fanfare" || look == "chime") {
    Buf b(2.2);
    if (look == "fanfare") {
      const int up[5] = {72, 76, 79, 84, 88};
      for (int i = 0; i < 5; ++i) bell(b, i * 0.09, noteHz(up[i]), 0.3, 0.35, 0.5);
      for (int n : {72, 76, 79, 84}) pad(b, 0.5, 0.8, noteHz(n), 0.07);
    } else {
      const int penta[8] = {72, 74, 76, 79, 81, 84, 86, 88};
      for (int i = 0; i < 8; ++i) bell(b, i * 0.05, noteHz(penta[i]), 0.22, 0.3, 0.4);
      bell(b, 0.5, noteHz(96), 0.18, 0.6, 0.2);
    }
    // Steps of 5 modulo 12 give 0, 5, 10, 3, 8, 1 and so on, visiting each of the twelve semitones
    // once in a scattered order.
    for (int i = 0; i < 12; ++i) bell(b, 0.3 + i * 0.06, noteHz(96 + (i * 5) % 12), 0.04, 0.1, 0.1);
    out = done(b, 0.8);
    return true;
  }
  if (look == "swipe") {
    Buf b(0.45);
    noise(b, 0, 0.4, 1.2, 1.0, [](double u) { return std::sin(M_PI * u); },
          [](double u) { return 500 + 4000 * u; }, 9);
    out = done(b, 0.7);
    return true;
  }
  if (look == "shower") {
    Buf b(2.4);
    noise(b, 0, 2.4, 0.6, 1.0, [](double) { return 1.0; }, [](double) { return 3500.0; }, 3);
    Noise n;
    // Taking the absolute value turns the noise into a 0 to 1 random number, here for the drop's
    // start time and pitch.
    for (int i = 0; i < 60; ++i) click(b, std::abs(n.white()) * 2.3, 1800 + 1500 * std::abs(n.white()), 0.15, 0.003);
    // crossfade the extra 0.4 s over the start so the loop has no seam
    Pcm p;
    p.rate = b.rate;
    size_t len = size_t(2.0 * b.rate), x = b.s.size() - len;
    p.samples.assign(b.s.begin(), b.s.begin() + long(len));
    for (size_t i = 0; i < x; ++i) {
      double u = double(i) / x;
      // At u = 0 the output is the sample that directly followed the loop's last one, so the jump
      // back to the start is continuous; by the end of x the original start has taken over.
      p.samples[i] = float(p.samples[i] * u + b.s[len + i] * (1 - u));
    }
    normalize(p.samples, 0.55);
    out = p;
    return true;
  }
  if (look == "soaprub" || look == "towelrub") {
    bool soap = look == "soaprub";
    double dur = soap ? 0.9 : 0.8;
    Buf b(dur);
    double rateHz = soap ? 5.0 : 4.0;
    // u * dur is time in seconds, and the squared sine swells rateHz times a second, so soap gets
    // 4.5 strokes in 0.9 s. The 0.35 floor keeps some hiss between strokes.
    noise(b, 0, dur, soap ? 1.4 : 0.9, 1.0,
          [rateHz, dur](double u) { return 0.35 + 0.65 * std::pow(std::sin(M_PI * rateHz * u * dur), 2) * std::sin(M_PI * u); },
          [soap](double) { return soap ? 2200.0 : 900.0; }, soap ? 21 : 22);
    if (soap) {
      Noise n;
      for (int i = 0; i < 9; ++i) chirp(b, 0.05 + i * 0.09, 0.04, 500 + 600 * std::abs(n.white()), 1500, 0.25);
    }
    out = done(b, 0.7);
    return true;
  }
  if (look == "tick") {
    Buf b(1.0);
    click(b, 0.0, 2600, 0.8, 0.006);
    click(b, 0.0, 5200, 0.2, 0.002);
    // The lower second click sits at half of the one-second loop, so the clicks stay evenly spaced
    // when it repeats.
    click(b, 0.5, 1700, 0.7, 0.008);
    Pcm p = fold(b, 1.0);
    normalize(p.samples, 0.7);
    out = p;
    return true;
  }
  if (look == "pop") {
    Buf b(0.2);
    chirp(b, 0, 0.1, 700, 150, 1.0);
    noise(b, 0, 0.03, 1.0, 0.5, [](double u) { return 1 - u; }, [](double) { return 2500.0; }, 5);
    out = done(b);
    return true;
  }
  if (look == "pluck") {
    Buf b(0.25);
    click(b, 0, 3200, 0.6, 0.02);
    chirp(b, 0.01, 0.08, 1200, 2600, 0.5);
    out = done(b, 0.7);
    return true;
  }
  if (look == "spray") {
    Buf b(0.5);
    noise(b, 0, 0.45, 0.7, 1.0, [](double u) { return std::min(1.0, u * 20) * std::pow(1 - u, 1.5); },
          [](double) { return 6000.0; }, 8);
    out = done(b, 0.7);
    return true;
  }
  if (look == "brush") {
    Buf b(0.65);
    // The second stroke starts as the first ends and has its own seed, so the two are not
    // identical.
    for (int s = 0; s < 2; ++s)
      noise(b, s * 0.3, 0.3, 1.0, 1.0, [](double u) { return std::sin(M_PI * u); },
            [](double u) { return 1800 + 2500 * u; }, 30 + s);
    out = done(b, 0.65);
    return true;
  }
  if (look == "scrape") {
    Buf b(0.6);
    // The inner sine makes about 9.5 ripples over the stroke, moving the gain between 0.2 and 1
    // for a rough texture.
    noise(b, 0, 0.4, 3.0, 1.0, [](double u) { return std::sin(M_PI * u) * (0.6 + 0.4 * std::sin(u * 60)); },
          [](double u) { return 1200 + 300 * u; }, 41);
    // These bells ring past the 0.6 s buffer; add() drops the excess and the fade in done()
    // smooths the cut.
    for (int i = 0; i < 3; ++i) bell(b, 0.32 + i * 0.05, noteHz(84 + i * 4), 0.15, 0.08, 0.2);
    out = done(b, 0.7);
    return true;
  }
  if (look == "mop") {
    Buf b(0.6);
    noise(b, 0, 0.5, 0.8, 1.0, [](double u) { return std::sin(M_PI * u); }, [](double) { return 600.0; }, 51);
    Noise n;
    for (int i = 0; i < 7; ++i) chirp(b, 0.04 + i * 0.065, 0.05, 300 + 500 * std::abs(n.white()), 900, 0.35);
    out = done(b, 0.7);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- voices

namespace {

std::mutex g_espeak;  // espeak-ng keeps global state: one synthesis at a time
// Set only after a successful start, so a failed one is tried again on the next call.
bool g_espeakReady = false;
int g_espeakRate = 22050;

// Called by espeak-ng with each chunk of audio. user_data is the vector that say() passed to
// espeak_Synth, and returning 0 asks the engine to continue.
int collect(short* wav, int n, espeak_EVENT* ev) {
  if (wav && n > 0 && ev && ev->user_data) {
    auto* out = static_cast<std::vector<float>*>(ev->user_data);
    for (int i = 0; i < n; ++i) out->push_back(wav[i] / 32768.f);
  }
  return 0;
}

// Cuts the quiet ends but keeps 30 ms on each side, where available, so soft consonants are not
// clipped.
std::vector<float> trim(const std::vector<float>& s, int rate) {
  size_t a = 0, b = s.size();
  while (a < b && std::abs(s[a]) < 0.01f) ++a;
  while (b > a && std::abs(s[b - 1]) < 0.01f) --b;
  size_t pad = size_t(rate * 0.03);
  // Sizes are unsigned, so subtracting a larger pad would wrap round to a huge start.
  a = a > pad ? a - pad : 0;
  b = std::min(s.size(), b + pad);
  return {s.begin() + long(a), s.begin() + long(b)};
}

// Speaks one take into out. The caller must hold g_espeak and have started the engine with
// collect() installed. An unknown voice falls back to plain English.
bool say(const std::string& text, const std::string& voice, int pitch, int rate, std::vector<float>& out) {
  out.clear();
  if (espeak_SetVoiceByName(voice.c_str()) != EE_OK && espeak_SetVoiceByName("en") != EE_OK) return false;
  espeak_SetParameter(espeakRATE, rate, 0);
  espeak_SetParameter(espeakPITCH, pitch, 0);
  espeak_SetParameter(espeakRANGE, 70, 0);
  espeak_ERROR e = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &out);
  // Waits until synthesis has finished, since collect() writes into out through a raw pointer.
  espeak_Synchronize();
  return e == EE_OK && !out.empty();
}

}  // namespace

bool speak(const std::string& text, const std::string& voice, int pitch, double target, Pcm& out, std::string* why) {
  std::lock_guard lock(g_espeak);
  if (!g_espeakReady) {
    int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (r <= 0) {
      if (why) *why = "espeak-ng could not start";
      return false;
    }
    g_espeakRate = r;
    espeak_SetSynthCallback(collect);
    g_espeakReady = true;
  }
  std::vector<float> raw;
  int rate = 165;
  if (!say(text, voice, pitch, rate, raw)) {
    if (why) *why = "espeak-ng produced nothing for \"" + text + "\"";
    return false;
  }
  std::vector<float> s = trim(raw, g_espeakRate);
  // fit the speaking rate so the line fills about 93 % of the time it is given
  for (int pass = 0; target > 0 && pass < 3; ++pass) {
    double len = double(s.size()) / g_espeakRate;
    double want = target * 0.93;
    if (std::abs(len - want) < 0.04 * want) break;
    int next = std::clamp(int(rate * len / want), 80, 320);
    // The rate is unchanged, for instance because it is held at a limit, so another take would
    // bring nothing new.
    if (next == rate) break;
    rate = next;
    // A failed retake clears raw but not s, so the previous good take is kept.
    if (!say(text, voice, pitch, rate, raw)) break;
    s = trim(raw, g_espeakRate);
  }
  normalize(s, 0.9);
  out.rate = g_espeakRate;
  out.samples = std::move(s);
  return true;
}

bool encodeMp3(const Pcm& pcm, const std::string& path, int kbps, std::string* why) {
  lame_global_flags* gf = lame_init();
  lame_set_in_samplerate(gf, pcm.rate);
  lame_set_out_samplerate(gf, pcm.rate);
  lame_set_num_channels(gf, 1);
  lame_set_mode(gf, MONO);
  lame_set_brate(gf, kbps);
  lame_set_quality(gf, 5);
  lame_set_bWriteVbrTag(gf, 1);  // the info frame tells decoders the exact length
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    if (why) *why = "lame refused its parameters";
    return false;
  }
  std::vector<short> in(pcm.samples.size());
  // Clamping comes before the conversion, as a value beyond full scale would not fit in a short.
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = short(std::clamp(pcm.samples[i], -1.f, 1.f) * 32767);
  // LAME's worst case for one call is 1.25 times the samples plus 7200 bytes; the rest leaves room
  // for the flush, which writes into the same buffer.
  std::vector<unsigned char> mp3(in.size() * 5 / 4 + 7200 + 16384);
  int n = lame_encode_buffer(gf, in.data(), in.data(), int(in.size()), mp3.data(), int(mp3.size()));
  if (n < 0) {
    lame_close(gf);
    if (why) *why = "lame failed to encode";
    return false;
  }
  // The encoder still holds back its last frames, so the flush appends them after the first n
  // bytes.
  int m = lame_encode_flush(gf, mp3.data() + n, int(mp3.size()) - n);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    lame_close(gf);
    if (why) *why = "cannot write " + path;
    return false;
  }
  std::fwrite(mp3.data(), 1, size_t(n + std::max(m, 0)), f);
  unsigned char tag[4096];
  // The tag is complete only after the flush. It overwrites the placeholder frame at the start of
  // the file, and a result larger than the buffer means that nothing usable was copied.
  size_t t = lame_get_lametag_frame(gf, tag, sizeof tag);
  if (t > 0 && t <= sizeof tag) {
    std::fseek(f, 0, SEEK_SET);
    std::fwrite(tag, 1, t, f);
  }
  // Closing writes out buffered data, so a full disk may first show up here.
  bool ok = std::fclose(f) == 0;
  lame_close(gf);
  if (!ok && why) *why = "cannot finish " + path;
  return ok;
}

bool makeSound(const content::Item& item, const std::string& path, std::string* why) {
  const content::Family& f = *item.family;
  Pcm pcm;
  int index = item.index.empty() ? 0 : item.index.back();
  if (f.kind == content::Kind::Voice) {
    std::string text = f.hintAt("text", item.ordinal);
    std::string voice = f.hintAt("voice", item.ordinal, "en-us+f4");
    int pitch = std::atoi(f.hintAt("pitch", item.ordinal, "60").c_str());
    // Without a length hint this is 0, which makes speak() keep its first take.
    double len = std::atof(f.hintAt("len", item.ordinal, "0").c_str());
    if (text.empty()) {
      if (why) *why = "voice " + item.name + " has no text";
      return false;
    }
    if (!speak(text, voice, pitch, len, pcm, why)) return false;
  } else if (!synthesize(f.look, index, pcm)) {
    if (why) *why = "no synth recipe '" + f.look + "' for " + item.name;
    return false;
  }
  return encodeMp3(pcm, path, f.kind == content::Kind::Music ? 128 : 96, why);
}

}  // namespace gen
