#!/usr/bin/env bash
# The program ended by a termination request (SIGTERM) while an analysis
# runs in its window: on a fresh data root with the demonstration unit, a
# new sample is saved and analysed on Unit 1 with a point interval of ten
# minutes, so the analysis still runs when the request comes. The program
# must run its exit steps (the units close before the file subsystem) and
# end with 128 + 15, with no crash report in the data root's Log folder
# and no sanitizer report.
#
#   TerminateDuringAnalysis.sh PORSA
set -euo pipefail
porosa=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/porosa-terminate-XXXXXX")
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null; rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root"
# The shipped settings file; its last section is unit 1's.
cp "$(dirname "$porosa")/porosa.INI" "$root/porosa.INI"
printf '\nDemoPointInterval=600000\n' >> "$root/porosa.INI"

POROSA_HOME="$root" QT_QPA_PLATFORM=offscreen "$porosa" --steps "new,save,close,analyse" \
  > "$work/out" 2>&1 &
pid=$!
# The analyse step logs "Analysis started on port 1." once the port runs
# (the program log is UTF-16); give up after two minutes.
running=no
for _ in $(seq 1 240); do
  sleep 0.5
  kill -0 "$pid" 2> /dev/null || break
  if iconv -f UTF-16 -t UTF-8 "$root/porosa.LOG" 2> /dev/null | grep -q "Analysis started on port 1"; then
    running=yes
    break
  fi
done
[ "$running" = yes ] || { echo "the analysis did not start:"; cat "$work/out"; exit 1; }
sleep 2
kill -TERM "$pid"
set +e
wait "$pid"
rc=$?
set -e
pid=
if [ -d "$root/Log" ] && [ -n "$(ls -A "$root/Log")" ]; then
  echo "crash reports in the data root's Log folder:"
  for f in "$root/Log"/*; do echo "== $f"; cat "$f"; done
  exit 1
fi
if grep -q "Sanitizer" "$work/out"; then
  echo "a sanitizer report:"
  cat "$work/out"
  exit 1
fi
[ "$rc" -eq 143 ] || { echo "porosa ended with $rc, not 143:"; cat "$work/out"; exit 1; }
echo "ended by SIGTERM with the analysis running: exit 143, no crash report"
