#!/usr/bin/env bash
# Takes a picture of xboard's screen during a game of the engine against Fairy-Max, with the
# engine-output window open: the engine's thinking lines as xboard shows them to a person.
#
# Usage: tools/xboard_screenshot.sh [PNG [SECONDS]]   (defaults: engine_output.png, 30)
# Environment: QUODREL_ENGINE (default build/quodrel, built if missing).
#
# Needs Xvfb, xboard, fairymax and ImageMagick's import (Debian: xvfb, xboard, fairymax,
# imagemagick). xboard runs on a private virtual display with HOME in a scratch directory,
# so that no settings of the user are read or written.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
png=$(realpath -m "${1:-engine_output.png}")
seconds=${2:-30}
engine=${QUODREL_ENGINE:-$root/build/quodrel}
export PATH="$PATH:/usr/games"
for tool in Xvfb xboard fairymax import; do
    command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 1; }
done
if [ ! -x "$engine" ]; then
    cmake -S "$root" -B "$root/build" >/dev/null
    cmake --build "$root/build" -j2 --target quodrel
fi
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")

work=$(mktemp -d /tmp/quodrel-shot.XXXXXX)
mkdir -p "$work/engine"
[ -f "$root/data/quodrelmasters.book" ] && cp "$root/data/quodrelmasters.book" "$work/engine/"

display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
xboard_pid=
cleanup() {
    [ -n "$xboard_pid" ] && kill "$xboard_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 2

(
    cd "$work"
    HOME="$work" DISPLAY=$display exec xboard -saveSettingsOnExit false \
        -fcp "$engine" -fd "$work/engine" -scp fairymax -secondComputerString "" \
        -mg 1 -tc 1 -mps 40 -showThinking true -xponder \
        -engineOutputUp true -engineOutputX 0 -engineOutputY 560 \
        -engineOutputW 900 -engineOutputH 420 -x 0 -y 0 \
        >"$work/xboard.out" 2>&1
) &
xboard_pid=$!
sleep "$seconds"
DISPLAY=$display import -window root "$png"
echo "screenshot: $png (xboard's output and logs in $work)"
