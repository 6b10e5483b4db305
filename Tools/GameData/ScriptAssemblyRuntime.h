#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <functional>
#include <string>

// The builder's own managed runtime, started on first use. Only in a process that
// RunInChildProcess made: the runtime cannot be stopped again.
MonoDomain* BuilderDomain();

// Runs work in a child process and hands back what it wrote into output; false (output holding the
// reason) when work fails or the child ends abnormally. what names the checked file in the reasons.
bool RunInChildProcess(
    const std::function<bool(std::string& output)>& work, const std::string& what, std::string& output);
