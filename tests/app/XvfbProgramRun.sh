#!/usr/bin/env bash
# The real windowed porosa under a virtual X server, on the X11 (xcb)
# platform rather than the offscreen one: started on a fresh data root with
# a sample file named on its command line, it runs the steps given, and the
# run must end with exit code 0 and leave the picture of its main window.
#
#   XvfbProgramRun.sh PORSA PICTURE [file=PATH]... [STEP]...
#
# Files: the samples to open (default: the sample the demonstration job
# makes, in a data root of its own). Steps: porosa's --steps (wait=MS,
# shot=PATH, report, quit, ...); default: wait=3000 report wait=3000
# shot=PICTURE quit (the sample's reports open in report windows before the
# picture is taken). Exit 77
# (skipped) without xvfb-run.
set -euo pipefail
porosa=$1
picture=$2
shift 2
command -v xvfb-run > /dev/null || { echo "xvfb-run is missing (scripts/setup installs xvfb)"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/porosa-xvfb-XXXXXX")
trap 'rm -rf "$work"' EXIT

files=()
steps=()
for arg in "$@"; do
  case "$arg" in
    # A copy, so the run never changes a file of the source tree.
    file=*) mkdir -p "$work/in"; cp "${arg#file=}" "$work/in/"; files+=("$work/in/$(basename "${arg#file=}")") ;;
    *) steps+=("$arg") ;;
  esac
done
if [ ${#files[@]} -eq 0 ]; then
  POROSA_HOME="$work/maker" QT_QPA_PLATFORM=offscreen "$porosa" --demo > "$work/demo.out"
  sample=$(sed -n 's/^Sample file: //p' "$work/demo.out")
  [ -f "$sample" ] || { echo "the demonstration job made no sample:"; cat "$work/demo.out"; exit 1; }
  files=("$sample")
fi
[ ${#steps[@]} -gt 0 ] || steps=(wait=3000 report wait=3000 "shot=$picture" quit)
list=$(IFS=,; echo "${steps[*]}")

rm -f "$picture"
set +e
env -u WAYLAND_DISPLAY POROSA_HOME="$work/fresh" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1600x1000x24" "$porosa" --steps "$list" "${files[@]}"
rc=$?
set -e
[ "$rc" -eq 0 ] || { echo "porosa ended with exit code $rc"; exit 1; }
[ -f "$work/fresh/porosa.INI" ] || { echo "porosa did not start on the fresh data root $work/fresh"; exit 1; }
[ "$(head -c 4 "$picture" 2> /dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || {
  echo "no PNG picture of the main window at $picture"
  exit 1
}
echo "main window picture: $picture"
