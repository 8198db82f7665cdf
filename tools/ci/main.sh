#!/bin/bash
# The main job: builds the deliverables and runs them on the bundled
# simulators, under Wine:
#   1. the board simulator (a native program) on 127.0.0.1:8000 and a short
#      tuning session against it through Tunolink.dll (tunolink-demo);
#   2. the tuning program QORA_Tunoractl.exe against the simulator, on the
#      user's display or an Xvfb of its own, with a screenshot of its Top page
#      and then of every built page, shown one by one;
#   3. a live H.264 stream made here played through Plavex.dll into a window,
#      with a screenshot (its own step);
#   4. a camera's live view: the simulated camera (camsim, a native program)
#      serves that stream on 127.0.0.1, and strevo-live connects to it through
#      Strevo.dll and shows it through Plavex.dll in a window, with a
#      screenshot (its own step);
#   5. the live-view control: Panoctl.ocx registered with regsvr32 and hosted
#      by panohost, scripted to watch the same camera, with a screenshot (its
#      own step, at the end).
# Where the kernel cannot execute 32-bit programs, the same Windows code runs
# from the win64-check build under 64-bit Wine, and the job says so.
# Every screenshot is checked for a picture (not a uniform area: a black or
# blank window fails the job).
# --no-install skips the package step.
source "$(dirname "$0")/common.sh"

[ "${1:-}" = "--no-install" ] || install_dependencies
# Only what the job runs: the simulators natively; for Windows the demo, the
# tuning library and program with its page tour, the player and its live
# tool, the streaming library and its live tool.
windows_targets=(tunolink-demo Tunolink QORA_Tunoractl tunora-pager plavex-live plavex-file
    Plavex strevo-live Strevo Plavista plavista-show Panoctl panohost)
build_preset native-release boardsim camsim

arch=32
win_preset=win32
if ! tools/wine/qxwine --tree "$repo/build/win32" --env >/dev/null 2>&1; then
    echo "main: 32-bit Wine cannot run here; using the win64-check build under 64-bit Wine"
    arch=64
    win_preset=win64-check
fi
build_preset $win_preset "${windows_targets[@]}"
win_tree="$repo/build/$win_preset"

source "$(dirname "$0")/picture_check.sh"

# The BMP a program saved, as a PNG beside it, checked for a picture.
keep_screenshot() {
    local bmp="$1" area="$2" png="${1%.bmp}.png"
    if ! convert "$bmp" "$png"; then
        echo "main: no screenshot $png" >&2
        return 1
    fi
    echo "main: screenshot $png"
    shows_picture "$png" "$area"
}

set +e
bin_native="$repo/build/native-release/bin"
# A screenshot of an earlier run never stands in for this run's.
rm -f "$win_tree/screenshots/"*.png "$win_tree/screenshots/"*.bmp
"$bin_native/boardsim" --address 127.0.0.1 --port 8000 > "$repo/build/boardsim-main.log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT
for _ in $(seq 50); do grep -q listening "$repo/build/boardsim-main.log" && break; sleep 0.1; done
grep -q listening "$repo/build/boardsim-main.log" || { cat "$repo/build/boardsim-main.log"; exit 1; }

echo "=== tuning session through Tunolink.dll"
tools/wine/qxwine --arch $arch --tree "$win_tree" "$win_tree/bin/tunolink-demo.exe" 127.0.0.1
status=$?
kill $sim 2>/dev/null; wait $sim 2>/dev/null

echo "=== the tuning program against the simulator"
tools/tunora-run/tunora-run --arch $arch --native-tree "$repo/build/native-release" \
    --win32-tree "$win_tree" || status=1
pages=("$win_tree/screenshots/"tunora-page-*.png)
[ -f "${pages[0]}" ] || { echo "main: no page screenshots" >&2; status=1; }
for shot in "$win_tree/screenshots/tunora.png" "${pages[@]}"; do
    shows_picture "$shot" whole || status=1
done

# --- step: live playback through the player ---------------------------------
# An H.264 stream as cameras send it (Baseline, no B frames, two reference
# frames) is made here with ffmpeg and x264, fed to Plavex.dll as live input
# at 25 pictures a second and shown in a window; the window's screenshot
# lands in <tree>/screenshots/live.png (live.bmp beside it). It prints the
# time from the first decoded picture to the first drawn one, and each
# picture's latency from the input call that completes it to its decoding
# and to its drawing.
echo "=== a live H.264 stream through Plavex.dll into a window"
live_dir="$win_tree/screenshots"
mkdir -p "$live_dir"
ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=25 -frames:v 75 -pix_fmt yuv420p \
    "$live_dir/live_source.y4m" &&
    x264 --quiet --profile baseline --bframes 0 --ref 2 --keyint 25 \
        -o "$live_dir/live.264" "$live_dir/live_source.y4m" 2>/dev/null || status=1
windows_path() { echo "Z:$1" | tr / '\\'; }
tools/wine/qxwine --arch $arch --tree "$win_tree" "$win_tree/bin/plavex-live.exe" \
    "$(windows_path "$live_dir/live.264")" 640 360 \
    --screenshot "$(windows_path "$live_dir/live.bmp")" --latency 1 \
    --record "$(windows_path "$live_dir/recorded.avi")" || status=1
keep_screenshot "$live_dir/live.bmp" middle || status=1
# --- end of step: live playback through the player --------------------------

# --- step: the recording played back through the player ---------------------
# The AVI file the player recorded above is played through Plavex.dll into a
# window to its end; the window's screenshot lands in
# <tree>/screenshots/file.png (file.bmp beside it).
echo "=== the recording played back through Plavex.dll into a window"
tools/wine/qxwine --arch $arch --tree "$win_tree" "$win_tree/bin/plavex-file.exe" \
    "$(windows_path "$live_dir/recorded.avi")" 640 360 \
    --screenshot "$(windows_path "$live_dir/file.bmp")" || status=1
keep_screenshot "$live_dir/file.bmp" middle || status=1
rm -f "$live_dir/live_source.y4m"
# --- end of step: the recording played back through the player --------------

# --- step: the recording in the stand-alone player --------------------------
# The same recording is opened in the stand-alone player's window (its own
# open sequence, skin and layout) and played; the window's screenshot lands
# in <tree>/screenshots/plavista.png (plavista.bmp beside it), with its
# settings and snapshot dialogs in plavista_settings.png and plavista_snapshot.png.
echo "=== the recording in the stand-alone player's window"
tools/wine/qxwine --arch $arch --tree "$win_tree" "$win_tree/bin/plavista-show.exe" \
    "$(windows_path "$live_dir/recorded.avi")" "$(windows_path "$live_dir/plavista.bmp")" ||
    status=1
keep_screenshot "$live_dir/plavista.bmp" middle || status=1
# Its settings dialog always, its snapshot dialog when the file still played.
for dialog in settings snapshot; do
    [ -f "$live_dir/plavista_$dialog.bmp" ] || continue
    keep_screenshot "$live_dir/plavista_$dialog.bmp" whole || status=1
done
# --- end of step: the recording in the stand-alone player -------------------

# --- step: a camera's live view through the streaming library ---------------
# The simulated camera serves the stream above (looped) on a free port of
# 127.0.0.1; strevo-live sets its URL, connects through Strevo.dll, lets
# Plavex.dll show it in a window for three seconds and saves the window's
# screenshot in <tree>/screenshots/camera.png (camera.bmp beside it).
echo "=== a camera's live view through Strevo.dll and Plavex.dll in a window"
"$bin_native/camsim" --stream "$live_dir/live.264" --size 640x360 --seconds 120 \
    > "$repo/build/camsim-main.log" 2>&1 &
cam=$!
trap 'kill $cam 2>/dev/null; wait $cam 2>/dev/null' EXIT
port=
for _ in $(seq 50); do
    port=$(sed -n 's|^camsim: .*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$repo/build/camsim-main.log" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    cat "$repo/build/camsim-main.log"
    status=1
else
    tools/wine/qxwine --arch $arch --tree "$win_tree" "$win_tree/bin/strevo-live.exe" \
        "http://127.0.0.1:$port/11?trans=tcp&username=admin&password=admin" 640 360 \
        --screenshot "$(windows_path "$live_dir/camera.bmp")" || status=1
    keep_screenshot "$live_dir/camera.bmp" middle || status=1
fi
# --- end of step: a camera's live view through the streaming library --------

# --- step: the live-view control in a container ------------------------------
# Panoctl.ocx is registered with regsvr32; panohost creates it by ProgID in a
# window, activates it in place and scripts it as a web page does: one
# channel, the simulated camera's address, connect. Once the control says
# it plays, holds a decoded picture and its pane shows it drawn (at most
# 20 s), the window's screenshot lands in <tree>/screenshots/panoctl.png
# (panoctl.bmp beside it).
echo "=== the live-view control Panoctl.ocx hosted by panohost"
if [ -z "$port" ]; then
    echo "main: no camera, no control screenshot" >&2
    status=1
else
    tools/wine/qxwine --arch $arch --tree "$win_tree" regsvr32.exe /s \
        "$(windows_path "$win_tree/bin/Panoctl.ocx")" || status=1
    tools/wine/qxwine --arch $arch --tree "$win_tree" "$win_tree/bin/panohost.exe" --until-picture 20000 \
        --screenshot "$(windows_path "$live_dir/panoctl.bmp")" \
        "SetMaxChn 1" "SetUrl http://127.0.0.1:$port 0 -1" "Play" || status=1
    keep_screenshot "$live_dir/panoctl.bmp" middle || status=1
fi
kill $cam 2>/dev/null
wait $cam 2>/dev/null
# --- end of step: the live-view control in a container -----------------------
exit $status
