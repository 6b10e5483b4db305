#pragma once

#include <string>

// The console output of the one runtime start of this test executable.
const std::string& MonoStartupOutput();
bool MonoStarted();
