# Sourced by the main job: whether a screenshot shows a picture.
# A picture is not uniform: the standard deviation of its brightness, over
# the whole picture or (middle) over the middle half of its width and
# height where a player's or the control's video lies, is above 6 of 255.
shows_picture() {
    local file="$1" area="$2" spread crop=()
    [ "$area" = middle ] && crop=(-gravity center -crop 50%x50%+0+0 +repage)
    spread=$(convert "$file" "${crop[@]}" -colorspace Gray \
        -format '%[fx:standard_deviation*255]' info: 2>/dev/null) || spread=
    if [ -n "$spread" ] && awk -v s="$spread" 'BEGIN { exit !(s > 6) }'; then
        echo "main: $file shows a picture (brightness spread $spread)"
        return 0
    fi
    echo "main: $file shows no picture (brightness spread ${spread:-unreadable})" >&2
    return 1
}

# Run as a program: picture_check.sh FILE whole|middle (exit 0 with a picture).
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    shows_picture "$1" "${2:-whole}"
fi
