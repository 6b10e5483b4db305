#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <vector>

// The process's argument list and the switches read from it. On the TV the host passes no list,
// so every query answers "absent"; the queries still run so dependent code takes that branch.
typedef std::vector<VeltoStr, stl_allocator<VeltoStr, kMemUtility>> CommandLineValues;

// Stores the list (the strings are not copied) and reads "batchmode", "automated" and
// "runNativeTests". Meant for start-up on the main thread, before other threads read the flags.
void SetupArgv(int argc, const char** argv);
int GetArgc();
const char** GetArgv();

// True when an argument equals "-" + name, ignoring ASCII case. Element 0 is never matched.
bool HasARGV(const char* name);
// The arguments after the first "-name", up to the next one starting with '-'.
CommandLineValues GetValuesForARGV(const char* name);
VeltoStr GetFirstValueForARGV(const char* name);
// Every stored argument except the program name.
CommandLineValues GetAllArguments();

bool IsBatchmode();
void SetIsBatchmode(bool batchmode);
bool IsHumanControllingUs();
bool IsRunningUnitTests();

void PrintARGV();

// Logs a non-empty message as an error; in batch mode the process then exits with status 1.
void CheckBatchModeErrorString(const VeltoStr& message);

CommandLineValues GetRelaunchApplicationArguments();
void SetRelaunchApplicationArguments(const CommandLineValues& arguments);

// The text of the system copy buffer (clipboard).
VeltoStr GetCopyBuffer();
void SetCopyBuffer(const VeltoStr& text);
