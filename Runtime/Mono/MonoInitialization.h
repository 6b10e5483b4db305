#pragma once

#include <cstdarg>
#include <string>
#include <sys/stat.h>
#include <vector>

// Brings the managed runtime up once per process and down at exit. Folder 0 holds the engine's
// assemblies; every folder joins the runtime's assembly search path, in order. A null argument
// vector hands managed code one empty argument. False when the root domain was not created.
bool InitializeMonoFromMain(
    const std::vector<std::string>& monoPaths, const std::string& monoConfigPath, int argc, const char** argv);
void CleanupMono();
bool IsMonoRunning();

void StoreGlobalMonoPaths(const std::vector<std::string>& paths);
// The search path handed to the runtime ("/a:/b").
const std::string& GetMonoAssemblySearchPath();

void SetupSignalHandlers();
// Applied before every (re)load of assemblies.
void SetSecurityMode();

// Whether the assembly loaded from the file is trusted platform code.
bool isPlatformCodeCallback(const char* fileName);
// True when the folder names the same file-system entry as one of the runtime folders.
bool IsPlatformPath(const std::string& folder);
bool SameFileSystemEntry(const struct stat& a, const struct stat& b);

std::string MdbFile(const std::string& assemblyPath);
std::string PdbFile(const std::string& assemblyPath);

// Prints a runtime message through the engine console; fits the runtime's print hook.
void MonoPrintfRedirect(const char* format, va_list arguments);

// Empties the engine log's callback list.
void ClearLogCallback();
