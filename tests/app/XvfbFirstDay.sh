#!/usr/bin/env bash
# A new user's first day through the real windowed porosa under a virtual X
# server on the X11 (xcb) platform, on a fresh data root with the
# demonstration unit: File > New Sample, description and mass typed, File >
# Save, File > Close, Unit 1 > Standard Analysis with the sample on port 1
# until it finished, the sample's reports, the last report window printed
# to a PDF file, File > Exit with the analysis window still open; then the
# same with the sample's frame left open after its Save. Each run must end
# with exit code 0 and leave no crash report in the data root's Log folder;
# the first leaves a picture of each step and the PDF.
#
#   XvfbFirstDay.sh PORSA OUTPUT_FOLDER
#
# Exit 77 (skipped) without xvfb-run.
set -euo pipefail
porosa=$1
out=$2
command -v xvfb-run > /dev/null || { echo "xvfb-run is missing (scripts/setup installs xvfb)"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/porosa-first-day-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
shots=(1_new_sample 2_analysed 3_report)
for s in "${shots[@]}"; do rm -f "$out/xvfb_first_day_$s.png"; done
pdf="$out/xvfb_first_day_report.PDF"
rm -f "$pdf"
steps="wait=2000,new,type=1012:Alumina first day,type=241:0.5000,shot=$out/xvfb_first_day_1_new_sample.png"
steps="$steps,save,close,analyse,shot=$out/xvfb_first_day_2_analysed.png"
steps="$steps,report,wait=3000,shot=$out/xvfb_first_day_3_report.png,pdf=$pdf,quit"

set +e
env -u WAYLAND_DISPLAY POROSA_HOME="$work/root" QT_QPA_PLATFORM=xcb \
  timeout 600 xvfb-run -a -s "-screen 0 1600x1000x24" "$porosa" --steps "$steps"
rc=$?
set -e
if [ -d "$work/root/Log" ] && [ -n "$(ls -A "$work/root/Log")" ]; then
  echo "crash reports in the data root's Log folder:"
  for f in "$work/root/Log"/*; do echo "== $f"; cat "$f"; done
  exit 1
fi
[ "$rc" -eq 0 ] || {
  echo "porosa ended with exit code $rc; its log:"
  iconv -f UTF-16 -t UTF-8 "$work/root/porosa.LOG" 2> /dev/null | tail -40 || true
  exit 1
}
for s in "${shots[@]}"; do
  [ "$(head -c 4 "$out/xvfb_first_day_$s.png" 2> /dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || {
    echo "no PNG picture of step $s"
    exit 1
  }
done
[ "$(head -c 4 "$pdf" 2> /dev/null)" = "%PDF" ] || { echo "no PDF of the reports at $pdf"; exit 1; }

# The same day with the sample's frame left open after its Save, through
# Start, the run and File > Report: exit code 0, no crash report.
open_root="$work/frame-left-open"
rm -f "$out/xvfb_first_day_4_frame_left_open.png"
steps="wait=2000,new,type=1012:Alumina left open,type=241:0.5000,save,analyse"
steps="$steps,report,wait=3000,shot=$out/xvfb_first_day_4_frame_left_open.png,quit"
set +e
env -u WAYLAND_DISPLAY POROSA_HOME="$open_root" QT_QPA_PLATFORM=xcb \
  timeout 600 xvfb-run -a -s "-screen 0 1600x1000x24" "$porosa" --steps "$steps"
rc=$?
set -e
if [ -d "$open_root/Log" ] && [ -n "$(ls -A "$open_root/Log")" ]; then
  echo "crash reports with the frame left open:"
  for f in "$open_root/Log"/*; do echo "== $f"; cat "$f"; done
  exit 1
fi
[ "$rc" -eq 0 ] || { echo "porosa ended with exit code $rc with the frame left open"; exit 1; }
echo "first day: pictures and PDF in $out"
