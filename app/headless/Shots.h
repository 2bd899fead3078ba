// Screenshots of every screen at chosen moments of an autoplay (headless --shots DIR), for the
// sheet that shows every screen at several window shapes side by side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class GameApp;

class Shots {
 public:
  Shots(GameApp& game, std::string dir) : game_(game), dir_(std::move(dir)) {}
  // the current frame as DIR/NAME.png, halved until it fits a tile of the sheet
  void shot(const std::string& name);
  // while keeping, every few frames a small copy is kept; the middle one is written by
  // `keptMiddle` (a level's mid-play moment, found after the level ends)
  void keep(bool on);
  void frame();
  void keptMiddle(const std::string& name);
  bool failed() const { return failed_; }

 private:
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
  };
  Picture small();
  void write(const Picture& p, const std::string& name);

  GameApp& game_;
  std::string dir_;
  bool keeping_ = false, failed_ = false;
  int every_ = 30, sinceKept_ = 0;
  std::vector<Picture> kept_;
};

}  // namespace app
