#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <string>
#include <vector>

class MonoManager;

// The one runtime of this test executable: started with the folders /a and /b (what start-up
// did is kept for the start-up tests), then pointed at the test game, whose assemblies the one
// assembly manager loads once: the engine's, the test scripts, a corrupt one and a missing one.
const std::string& MonoStartupOutput();
const std::vector<std::string>& MonoStartupPaths();
bool MonoStarted();

MonoManager& TestMonoManager();
const std::string& TestReloadOutput();
int TestReloadResult();
// The test game's managed folder (folder 0 once start-up is checked).
std::string TestGameFolder();
// A class of the test scripts (namespace TestScripts), or null.
MonoClass* TestScriptClass(const char* name);
// Calls a static method of the test scripts with up to three arguments; exceptions are logged.
MonoObject* CallTestScript(const char* className, const char* methodName, void** arguments = nullptr);
std::string CallTestScriptForString(const char* className, const char* methodName, void** arguments = nullptr);
