#!/bin/bash
# The main job's screenshot check against pictures made here: a black
# window and a black video pane inside a window of bright controls must
# fail it, a picture must pass, an unreadable file must fail.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
check="$(dirname "$0")/picture_check.sh"
convert -size 320x240 xc:black "$dir/black.png"
convert -size 320x240 gradient:black-white "$dir/picture.png"
# Controls round a black pane: bright bars above and below the middle half.
convert -size 320x240 xc:black -fill white -draw 'rectangle 0,0 319,40' \
    -draw 'rectangle 0,200 319,239' -fill gray50 -draw 'rectangle 0,0 60,239' "$dir/pane.png"
printf 'not an image' >"$dir/broken.png"

failures=0
expect() {
    local want="$1" file="$2" area="$3"
    if bash "$check" "$dir/$file" "$area" >/dev/null 2>&1; then got=picture; else got=none; fi
    if [ "$got" != "$want" ]; then
        echo "FAIL: $file ($area) gave '$got', expected '$want'"
        failures=$((failures + 1))
    fi
}
expect none black.png whole
expect none black.png middle
expect picture picture.png whole
expect picture picture.png middle
expect picture pane.png whole
expect none pane.png middle
expect none broken.png whole
[ "$failures" -eq 0 ] && echo "picture check: all cases as expected"
exit "$failures"
