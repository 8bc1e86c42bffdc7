#!/usr/bin/env bash
# Installs the dependencies, builds everything (library, editor, command-line
# tool, tests, benchmarks) and runs every test, first in a Release build and
# then again with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# engine and the command-line tool under ThreadSanitizer, the render path
# under clang's RealtimeSanitizer, and the fuzzers for a while.
set -euo pipefail
cd "$(dirname "$0")"

# Each stage prints its time, so a slow one shows in the log.
stage_start=$SECONDS
stage_done() {
  echo "== $1 took $((SECONDS - stage_start)) s (total $SECONDS s)"
  stage_start=$SECONDS
}

bash scripts/setup.sh
stage_done setup

jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
stage_done "release build"
# Tests that click and type through the X server once in a while lose an
# event to the window manager; a failed test gets one more run, and the
# failure stays in the log.
ctest --test-dir build --output-on-failure -j"$jobs" --repeat until-pass:2
stage_done "release tests"

# The sanitizer build shares the JUCE objects with the Release build through
# ccache (same flags); only the project's own code is instrumented, the editor
# and its GUI tests included. Leaks are suppressed only inside system libraries.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DVORLA_SANITIZE=address,undefined \
  -DVORLA_BUILD_GUI=ON -DVORLA_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
stage_done "sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --repeat until-pass:2
stage_done "sanitizer tests"

# The engine, disk streaming, edits while rendering and the command-line tool
# (whose renders run as children of the tests) under ThreadSanitizer. JUCE is
# instrumented too, so that its own locks and threads are seen. Any report
# fails the run; only system libraries may be suppressed. The file reader's
# truncation sweep is left to the other stages: it starts and stops the disk
# thread for each of thousands of cut files, which takes minutes here and
# shares nothing between threads that the streaming tests do not. The safe
# writer's signal-handler test is left to them too: ThreadSanitizer holds
# signals back to points of its own, which is not what a user's process sees.
# The player plug-in runs here too, in its VST3 host test: a host renders on
# its own thread while controls move on the message thread.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DVORLA_SANITIZE=thread \
  -DVORLA_BUILD_GUI=ON -DVORLA_BUILD_EDITOR=OFF -DVORLA_BUILD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target vorla_core_tests vorla_model_tests vorla_player_tests
stage_done "thread sanitizer build"
TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/tests/tsan-suppressions.txt" \
  GTEST_FILTER='-VXNFile.EveryTruncation*:SafeFileWriting.TerminationSignals*' \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs"
stage_done "thread sanitizer tests"

# The engine with the real-time sanitizer (clang 22): render and the voice
# paths are marked non-blocking, and tests/realtime drives notes, controllers,
# bend, stealing and release triggers through them. Any report fails the run.
CC=clang-22 CXX=clang++-22 cmake -S . -B build-rtsan -DCMAKE_BUILD_TYPE=Release -DVORLA_SANITIZE=realtime \
  -DVORLA_BUILD_GUI=OFF -DVORLA_BUILD_TESTS=OFF -DVORLA_BUILD_BENCH=OFF
cmake --build build-rtsan -j"$jobs" --target vorla_realtime_tests
RTSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-rtsan --output-on-failure -j"$jobs"
stage_done "real-time sanitizer"

# libFuzzer targets for the parsers of outside input, built with clang and run
# for a bounded time each (tests/fuzz/run-fuzzers.sh BUILD_DIR SECONDS runs longer).
# The same clang as the stage before, so its JUCE objects come from ccache.
CC=clang-22 CXX=clang++-22 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DVORLA_BUILD_FUZZERS=ON \
  -DVORLA_SANITIZE=address,undefined -DVORLA_BUILD_GUI=OFF -DVORLA_BUILD_TESTS=OFF -DVORLA_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$jobs"
tests/fuzz/run-fuzzers.sh build-fuzz "${VORLA_FUZZ_SECONDS:-20}"
stage_done fuzzers
