#!/usr/bin/env bash
# The editor on a real display (run by ctest under Xvfb):
#   editor_on_display.sh <quorvin> <quorvin_test_font> <xvfb-run>
# Starts the editor with a font in a temporary home, waits for its main
# window, hands the same font over from a second launch (told it is open
# already), then closes it with SIGTERM: exit 0, socket gone, profile
# written. Exit code 77: no display could be had.
set -u
if [ "${1:-}" != "--inner" ]; then
  quorvin=$1 make_font=$2 xvfb=$3
  exec "$xvfb" -a -s "-screen 0 1024x768x24" bash "$0" --inner "$quorvin" "$make_font"
fi
quorvin=$2 make_font=$3
if ! command -v xwininfo >/dev/null; then echo "xwininfo is missing"; exit 77; fi
xwininfo -root >/dev/null 2>&1 || { echo "no display"; exit 77; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/run"
chmod 700 "$root/run"
export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_RUNTIME_DIR=$root/run
export QT_QPA_PLATFORM=xcb
"$make_font" "$root/Display Test.vfb" "Display Test" || exit 1

"$quorvin" "$root/Display Test.vfb" >"$root/first.log" 2>&1 &
pid=$!
shown=0
for _ in $(seq 1 200); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Quorvin Werkal - Display Test"'; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ $shown != 1 ]; then
  echo "the main window with the font's name did not appear"; cat "$root/first.log"
  kill -KILL "$pid" 2>/dev/null; exit 1
fi
socket=$XDG_RUNTIME_DIR/Quorvin/quorvin
[ -S "$socket" ] || { echo "no handover socket"; kill -KILL "$pid"; exit 1; }

answer=$("$quorvin" "$root/Display Test.vfb"); second=$?
echo "second launch: $answer"
if [ $second != 0 ] || ! grep -q "open already" <<<"$answer"; then
  echo "the second launch was not told the font is open (exit $second)"; kill -KILL "$pid"; exit 1
fi

kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "SIGTERM did not close the editor"; kill -KILL "$pid"; exit 1; fi
wait "$pid"; code=$?
[ $code = 0 ] || { echo "exit code $code"; cat "$root/first.log"; exit 1; }
[ ! -e "$socket" ] || { echo "the socket is still there"; exit 1; }
[ -s "$XDG_CONFIG_HOME/Quorvin/profile" ] || { echo "no profile written"; exit 1; }
echo "the editor showed its window, answered the second launch and closed cleanly"
