#!/usr/bin/env bash
# A termination request while a start-up message box waits ends the program
# (exit 128 + 15) instead of being left pending until the box is answered.
# The box: a damaged settings file, said at start.
set -u
porosa=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/porosa-stop-XXXXXX")
trap 'rm -rf "$home"' EXIT
printf '[private]\nUnits=1\nnot a settings line\n' >"$home/porosa.INI"
POROSA_HOME=$home QT_QPA_PLATFORM=offscreen "$porosa" >"$home/out.txt" 2>&1 &
pid=$!
for _ in $(seq 600); do
  [ -f "$home/porosa.INI.damaged" ] && break
  sleep 0.1
done
[ -f "$home/porosa.INI.damaged" ] || { echo "the damaged settings file was not set aside"; kill -KILL $pid; exit 1; }
sleep 3 # the box is up
kill -TERM $pid
for _ in $(seq 300); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  echo "porosa did not end within 30 s of SIGTERM while its start-up box waited"
  kill -KILL $pid
  exit 1
fi
wait $pid
rc=$?
[ "$rc" -eq 143 ] || { echo "porosa ended with $rc, not 143"; cat "$home/out.txt"; exit 1; }
echo "ended with $rc"
