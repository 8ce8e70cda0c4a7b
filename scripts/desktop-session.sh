#!/usr/bin/env bash
# Runs a command on a desktop of its own: an X server (Xvfb) on a free display
# with a small window manager (Openbox), both stopped when the command ends.
# The tests that need real windows (sizes, painting, focus, the window
# manager's frames) run through it; each run has its own display, so
# parallel test runs do not meet.
#
#   scripts/desktop-session.sh [--size WxH] command [arguments...]
#
# The command finds DISPLAY set, QT_QPA_PLATFORM=xcb and BW_DESKTOP_SIZE
# (the screen's size). With BW_DESKTOP_SHOTS=folder a picture of the whole
# screen is saved there when the command ends (needs ImageMagick's import).
set -euo pipefail
size="${BW_DESKTOP_SIZE:-1600x900}"
if [ "${1:-}" = "--size" ]; then
    size="$2"
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--size WxH] command [arguments...]" >&2
    exit 2
fi
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "desktop-session: $tool is not installed (scripts/install-deps.sh --tests)" >&2
        exit 1
    fi
done

session_dir=$(mktemp -d /tmp/bw-desktop.XXXXXX)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$session_dir"
}
trap cleanup EXIT

# The server picks a free display number and writes it to the pipe.
mkfifo "$session_dir/displayfd"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset +extension RANDR \
    3>"$session_dir/displayfd" >"$session_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
if ! read -r -t 30 display <"$session_dir/displayfd" || [ -z "$display" ]; then
    echo "desktop-session: Xvfb did not start:" >&2
    cat "$session_dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"

# Openbox with its stock settings, but no desktop margins or docks, and no
# menus that a stray click could open.
mkdir -p "$session_dir/config/openbox"
cat >"$session_dir/config/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <mouse></mouse>
</openbox_config>
EOF
XDG_CONFIG_HOME="$session_dir/config" openbox --config-file "$session_dir/config/openbox/rc.xml" \
    >"$session_dir/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is ready once it has announced itself on the root window.
for _ in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        break
    fi
    if ! kill -0 "$wm_pid" 2>/dev/null; then
        echo "desktop-session: openbox did not start:" >&2
        cat "$session_dir/openbox.log" >&2
        exit 1
    fi
    sleep 0.1
done

export QT_QPA_PLATFORM=xcb
export BW_DESKTOP_SIZE="$size"
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
if [ -n "${BW_DESKTOP_SHOTS:-}" ] && command -v import >/dev/null 2>&1; then
    mkdir -p "$BW_DESKTOP_SHOTS"
    import -window root "$BW_DESKTOP_SHOTS/$(basename "$1")-$(date +%H%M%S).png" 2>/dev/null || true
fi
exit "$status"
