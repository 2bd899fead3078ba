// The two audio switches the home screen and the in-level panel turn: each sets its global,
// stores it and sets the volume at once.
#pragma once

namespace kit {

// isMusicOn = value != 0, stored; music volume 0.35 or 0. Never starts or stops the music.
void setMusicStatus(float value);
// isSoundOn = value != 0, stored; effects volume 0.5 or 0
void setSoundStatus(float value);

}  // namespace kit
