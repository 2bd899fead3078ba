#!/usr/bin/env bash
# Runs the game headless through every level, then plays it through, and checks that the content folder holds every
# name the run asked for. Exits 77 (skipped) when the game cannot be run here.
#   game-report.sh BLOOMVEIL CONTENTCHECK CONTENT_DIR
set -u
game=$1 check=$2 content=$3
[ -x "$game" ] || { echo "skipped: $game is not built"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{
  echo "# splash, home screen, then every level through the loading screen"
  echo "wait 4"
  echo "wait 4"
  for n in 1 2 3 4 5 6 7 8 9 10 11; do
    echo "level $n"
    echo "wait 3"
  done
} > "$tmp/visit.txt"
"$game" --headless --quiet --content "$content" --store "$tmp/store.db" --script "$tmp/visit.txt" \
  --content-report "$tmp/report.txt"
rc=$?
[ -f "$tmp/report.txt" ] || { echo "the game wrote no content report (exit $rc)"; exit 1; }
# then the whole game played through, so names a level asks for only during play count too;
# whether the autoplay finishes is its own test's business
"$game" --headless --quiet --autoplay --content "$content" --store "$tmp/play.db" --store-fresh \
  --content-report "$tmp/play.txt" > /dev/null
[ -f "$tmp/play.txt" ] || { echo "the autoplay wrote no content report"; exit 1; }
cat "$tmp/play.txt" >> "$tmp/report.txt"
exec "$check" --report "$tmp/report.txt" --content "$content"
