#!/usr/bin/env bash
# A desktop start whose program log cannot be opened says so on the error
# output, naming the file, and waits in an error box over the desktop until
# it is answered, instead of ending unseen. The log: a folder in its place.
set -u
porosa=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/porosa-nolog-XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir "$home/porosa.LOG"
POROSA_HOME=$home QT_QPA_PLATFORM=offscreen "$porosa" >"$home/out.txt" 2>&1 &
pid=$!
for _ in $(seq 600); do
  grep -q "$home/porosa.LOG" "$home/out.txt" && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
grep -q "$home/porosa.LOG" "$home/out.txt" || { echo "the error output does not name the log file"; cat "$home/out.txt"; kill -KILL $pid 2>/dev/null; exit 1; }
sleep 3 # the box is up
if ! kill -0 $pid 2>/dev/null; then
  wait $pid
  echo "porosa ended ($?) without waiting in an error box"
  cat "$home/out.txt"
  exit 1
fi
kill -TERM $pid
wait $pid
echo "waited in its box; ended with $?"
