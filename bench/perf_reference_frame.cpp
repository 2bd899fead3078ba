// One reference frame of the game, for counting its instructions under callgrind, which does not
// change with the machine's load:
//
//   valgrind --tool=callgrind --instr-atstart=no --fair-sched=yes
//            bench_perf_reference_frame map 1080x2340
//
// The game is driven to the moment (the level map after its opening scroll, or a level a few
// seconds into its own autoplay), every frame drawn from a second before it as the frame loop
// draws them, and exactly one frame, its step and its draw, is counted. Run natively it prints
// that frame's wall time. scripts/perf keeps the counts in bench/baseline/.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Options.h"
#include "bench/perf_stage.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s MOMENT [WxH]\n  MOMENT: splash, home, home_popup, loading, map "
                 "or a level's scene class\n",
                 argv[0]);
    return 2;
  }
  int w = 1080, h = 2340;
  if (argc > 2 && !app::parseWindowSize(argv[2], w, h)) {
    std::fprintf(stderr, "bad window size '%s'\n", argv[2]);
    return 2;
  }
  for (const perf::Moment& m : perf::moments()) {
    if (m.name != argv[1]) continue;
    perf::GameStage stage(w, h);
    constexpr int kDrawnBefore = 60;
    bool reached = perf::reachMoment(stage, m, kDrawnBefore + 1, [&](int in) {
      stage.drawFrom(in);
      stage.measureAt(in + kDrawnBefore);
    });
    if (!reached || stage.measuredMs() < 0) {
      std::fprintf(stderr, "the moment '%s' was not reached\n", argv[1]);
      return 1;
    }
    std::printf("reference frame %s at %dx%d: %.3f ms\n", argv[1], w, h, stage.measuredMs());
    return 0;
  }
  std::fprintf(stderr, "no moment '%s'\n", argv[1]);
  return 2;
}
