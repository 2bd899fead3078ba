# One line per play-through script: bv_play_script(NAME FILE "LEVELS" [extra flags])
bv_play_script(driver_smoke driver_smoke.txt "")
