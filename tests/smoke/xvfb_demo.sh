#!/usr/bin/env bash
# velto_sys on a real X server: starts the demo under Xvfb and waits until
# the first line of dialogue is on the screen (white text in the message
# window), then ends the program. Skipped (77) without xvfb-run or ffmpeg.
# Usage: xvfb_demo.sh VELTO_SYS DEMO_FOLDER
set -u
program=$1
demo=$2
command -v xvfb-run >/dev/null && command -v ffmpeg >/dev/null || exit 77

work=$(mktemp -d)
# The program is ended by its process id; xvfb-run then takes its server down.
trap 'read -r _ _ pid <"$display_file" 2>/dev/null && kill -KILL "$pid" 2>/dev/null; wait; rm -rf "$work"' EXIT
cp -r "$demo"/. "$work/game"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
display_file=$work/display
# A shell that names the display, its authority and its own process id,
# which the program then takes over.
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
  'echo "$DISPLAY $XAUTHORITY $$" > "$0"; exec "$1" -s "$2"' "$display_file" "$program" "$work/game/demo.xek5" \
  >"$work/out.txt" 2>&1 &
runner=$!

# The lower part of the screen, where only the message window's text is white.
for _ in $(seq 1 60); do
  sleep 0.5
  kill -0 $runner 2>/dev/null || { echo "velto_sys ended early:"; cat "$work/out.txt"; exit 1; }
  [ -s "$display_file" ] || continue
  read -r display authority _ <"$display_file"
  if XAUTHORITY=$authority ffmpeg -loglevel error -y -f x11grab -video_size 1024x768 -i "$display" \
       -frames:v 1 -vf crop=1024:328:0:440 -f rawvideo -pix_fmt rgb24 "$work/line.rgb" 2>/dev/null &&
     od -An -v -tu1 -w3 "$work/line.rgb" | awk '$1 >= 240 && $2 >= 240 && $3 >= 240 { found = 1 } END { exit !found }'
  then
    echo "the first line of dialogue is shown"
    exit 0
  fi
done
echo "no dialogue on the screen after 30 s:"
cat "$work/out.txt"
exit 1
