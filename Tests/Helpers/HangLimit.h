#pragma once

#include <chrono>

// How long a test waits for the work of another thread, process or connection before it takes it
// for hung: a limit only a hang reaches. On a machine loaded many times over, under the sanitizers,
// a step that takes milliseconds on an idle one takes seconds.
constexpr std::chrono::seconds kHangLimit { 120 };
constexpr double kHangLimitSeconds = 120.0;
