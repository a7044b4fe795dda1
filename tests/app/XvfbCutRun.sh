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
# Exit 77 (skipped) without xvfb-run.
set -euo pipefail
porosa=$1
out=$2
command -v xvfb-run > /dev/null || { echo "xvfb-run is missing (scripts/setup installs xvfb)"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/porosa-cut-run-XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root" "$out"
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

set +e
env -u WAYLAND_DISPLAY POROSA_HOME="$root" QT_QPA_PLATFORM=xcb \
  timeout 300 xvfb-run -a -s "-screen 0 1600x1000x24" "$work/first.sh"
rc=$?
set -e
[ "$rc" -eq 0 ] || { echo "the first run ended with $rc; its log:"; log_text | tail -30; exit 1; }
log_text | grep -q "Analysis started on port 1" || { echo "the analysis did not start"; log_text | tail -30; exit 1; }

# The next start: the cut run is told; "analyse" measures the sample again.
sed -i 's/^DemoPointInterval=.*/DemoPointInterval=0/' "$root/porosa.INI"
set +e
env -u WAYLAND_DISPLAY POROSA_HOME="$root" QT_QPA_PLATFORM=xcb \
  timeout 600 xvfb-run -a -s "-screen 0 1600x1000x24" "$porosa" \
  --steps "wait=12000,shot=$out/xvfb_cut_run_2_restarted.png,analyse,shot=$out/xvfb_cut_run_3_again.png,quit"
rc=$?
set -e
if [ -d "$root/Log" ] && [ -n "$(ls -A "$root/Log")" ]; then
  echo "crash reports in the data root's Log folder:"
  for f in "$root/Log"/*; do echo "== $f"; cat "$f"; done
  exit 1
fi
[ "$rc" -eq 0 ] || { echo "the second run ended with $rc; its log:"; log_text | tail -30; exit 1; }
log_text | grep -q "was cut short" || { echo "the next start did not tell of the cut run"; log_text | tail -30; exit 1; }
[ "$(log_text | grep -c "Analysis started on port 1")" -ge 2 ] || { echo "the sample was not analysed again"; exit 1; }
for s in "${shots[@]}"; do
  [ "$(head -c 4 "$out/xvfb_cut_run_$s.png" 2> /dev/null | od -An -c | tr -d ' ')" = "211PNG" ] || {
    echo "no PNG picture of step $s"
    exit 1
  }
done
echo "cut run: pictures in $out"
