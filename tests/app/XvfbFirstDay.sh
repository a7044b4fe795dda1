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
# Exit 77 (skipped) without xvfb-run; KEEP=1 keeps its scratch folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/XvfbJourney.sh"
xvfb_journey_begin first-day "$@"
shots=(1_new_sample 2_analysed 3_report)
for s in "${shots[@]}"; do rm -f "$out/xvfb_first_day_$s.png"; done
pdf="$out/xvfb_first_day_report.PDF"
rm -f "$pdf"
steps="wait=2000,new,type=1012:Alumina first day,type=241:0.5000,shot=$out/xvfb_first_day_1_new_sample.png"
steps="$steps,save,close,analyse,shot=$out/xvfb_first_day_2_analysed.png"
steps="$steps,report,wait=3000,shot=$out/xvfb_first_day_3_report.png,pdf=$pdf,quit"

xvfb_journey_run "$work/root" 600 "$porosa" --steps "$steps"
xvfb_journey_no_crash_reports "$work/root" "in the data root's Log folder"
[ "$rc" -eq 0 ] || {
  echo "porosa ended with exit code $rc; its log:"
  iconv -f UTF-16 -t UTF-8 "$work/root/porosa.LOG" 2> /dev/null | tail -40 || true
  exit 1
}
xvfb_journey_pictures "$out/xvfb_first_day_" "${shots[@]}"
[ "$(head -c 4 "$pdf" 2> /dev/null)" = "%PDF" ] || { echo "no PDF of the reports at $pdf"; exit 1; }

# The same day with the sample's frame left open after its Save, through
# Start, the run and File > Report: exit code 0, no crash report.
open_root="$work/frame-left-open"
rm -f "$out/xvfb_first_day_4_frame_left_open.png"
steps="wait=2000,new,type=1012:Alumina left open,type=241:0.5000,save,analyse"
steps="$steps,report,wait=3000,shot=$out/xvfb_first_day_4_frame_left_open.png,quit"
xvfb_journey_run "$open_root" 600 "$porosa" --steps "$steps"
xvfb_journey_no_crash_reports "$open_root" "with the frame left open"
[ "$rc" -eq 0 ] || { echo "porosa ended with exit code $rc with the frame left open"; exit 1; }
echo "first day: pictures and PDF in $out"
