# What the journeys through the real windowed porosa under a virtual X
# server share (sourced by XvfbFirstDay.sh and XvfbCutRun.sh, not run): the
# check for xvfb-run, one run of porosa on the X11 (xcb) platform on a data
# root of its own, and the checks each run ends with.

# xvfb_journey_begin NAME POROSA OUTPUT_FOLDER: the journey's start. Exit
# 77 (skipped) without xvfb-run; otherwise porosa and out set from the
# arguments, the output folder made, and work a fresh folder named after
# the journey, removed at exit unless KEEP is set.
xvfb_journey_begin() {
  command -v xvfb-run > /dev/null || { echo "xvfb-run is missing (scripts/setup installs xvfb)"; exit 77; }
  porosa=$2
  out=$3
  mkdir -p "$out"
  work=$(mktemp -d "${TMPDIR:-/tmp}/porosa-$1-XXXXXX")
  trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
}

# xvfb_journey_run ROOT SECONDS PROGRAM [ARG]...: PROGRAM (porosa or a
# script that starts it) on the data root ROOT on a 1600x1000 virtual
# screen, stopped after SECONDS; its exit code in rc.
xvfb_journey_run() {
  local root=$1 seconds=$2
  shift 2
  set +e
  env -u WAYLAND_DISPLAY POROSA_HOME="$root" QT_QPA_PLATFORM=xcb \
    timeout "$seconds" xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
  rc=$?
  set -e
}

# xvfb_journey_no_crash_reports ROOT WHEN: fails, showing them, when the
# data root's Log folder holds crash reports ("crash reports WHEN:").
xvfb_journey_no_crash_reports() {
  local root=$1 when=$2 f
  if [ -d "$root/Log" ] && [ -n "$(ls -A "$root/Log")" ]; then
    echo "crash reports $when:"
    for f in "$root/Log"/*; do echo "== $f"; cat "$f"; done
    exit 1
  fi
}

# xvfb_journey_pictures PREFIX STEP...: fails unless PREFIX<STEP>.png is a
# PNG picture for every step.
xvfb_journey_pictures() {
  local prefix=$1 s
  shift
  for s in "$@"; do
    [ "$(head -c 4 "$prefix$s.png" 2> /dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || {
      echo "no PNG picture of step $s"
      exit 1
    }
  done
}
