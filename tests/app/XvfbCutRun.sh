#!/usr/bin/env bash
# A run cut short by File > Exit, through the real windowed porosa under a
# virtual X server on the X11 (xcb) platform, on a fresh data root with the
# demonstration unit measuring a point every four seconds: a new sample is
# saved and analysed on Unit 1, the program is closed while the analysis
# runs (quit=save answers its question Yes), and started again:
# the next start tells that the run was cut and how many points were kept,
# and "analyse" takes the sample the analysis window offers again and
# measures it to its end. Both runs must end with exit code 0, leave a
# picture of each step and no crash report in the data root's Log folder.
#
#   XvfbCutRun.sh POROSA OUTPUT_FOLDER
#
# Exit 77 (skipped) without xvfb-run; KEEP=1 keeps its scratch folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/XvfbJourney.sh"
xvfb_journey_begin cut-run "$@"
root="$work/root"
mkdir -p "$root"
# The shipped settings file; its last section is unit 1's.
cp "$(dirname "$porosa")/porosa.INI" "$root/porosa.INI"
printf '\nDemoPointInterval=4000\n' >> "$root/porosa.INI"
shots=(1_running 2_restarted 3_again)
for s in "${shots[@]}"; do rm -f "$out/xvfb_cut_run_$s.png"; done

log_text() { iconv -f UTF-16 -t UTF-8 "$root/porosa.LOG" 2> /dev/null || true; }

# The first run: the picture is saved while the analysis runs, then the
# program is closed with the analysis running; quit=save answers the close
# question ("close anyway?") Yes, as the user at File > Exit would.
cat > "$work/first.sh" << EOF
#!/usr/bin/env bash
exec "$porosa" --steps "new,save,close,start,wait=6000,shot=$out/xvfb_cut_run_1_running.png,quit=save"
EOF
chmod +x "$work/first.sh"

xvfb_journey_run "$root" 300 "$work/first.sh"
[ "$rc" -eq 0 ] || { echo "the first run ended with $rc; its log:"; log_text | tail -30; exit 1; }
log_text | grep -q "Analysis started on port 1" || { echo "the analysis did not start"; log_text | tail -30; exit 1; }

# The next start: the cut run is told; "analyse" measures the sample again.
sed -i 's/^DemoPointInterval=.*/DemoPointInterval=0/' "$root/porosa.INI"
xvfb_journey_run "$root" 600 "$porosa" \
  --steps "wait=12000,shot=$out/xvfb_cut_run_2_restarted.png,analyse,shot=$out/xvfb_cut_run_3_again.png,quit"
xvfb_journey_no_crash_reports "$root" "in the data root's Log folder"
[ "$rc" -eq 0 ] || { echo "the second run ended with $rc; its log:"; log_text | tail -30; exit 1; }
log_text | grep -q "was cut short" || { echo "the next start did not tell of the cut run"; log_text | tail -30; exit 1; }
[ "$(log_text | grep -c "Analysis started on port 1")" -ge 2 ] || { echo "the sample was not analysed again"; exit 1; }
xvfb_journey_pictures "$out/xvfb_cut_run_" "${shots[@]}"
echo "cut run: pictures in $out"
