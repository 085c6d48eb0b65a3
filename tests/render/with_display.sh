#!/bin/sh
# Runs a test program with a display: the one there is, else a virtual one when xvfb-run is
# installed, else none (the tests that draw then skip and say why).
# The GL driver and D-Bus keep a few allocations for the life of the process.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
case "$*" in *--gtest_list_tests*) exec "$@" ;; esac
if [ -n "$DISPLAY" ] || ! command -v xvfb-run >/dev/null 2>&1; then exec "$@"; fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
