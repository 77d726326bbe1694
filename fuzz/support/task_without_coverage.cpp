// The task runner compiled without coverage counters, for fuzz targets that link the engine core
// but never run a task. Our clang fails on coroutines built with both the undefined-behaviour
// sanitizer and inline coverage counters ("Cannot represent a difference across sections"); the
// code is the same, only the counters are left out, so the fuzzer simply gets no feedback from it.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include "engine/task/task.cpp"
#pragma clang attribute pop
