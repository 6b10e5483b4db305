#pragma once

#include <string>
#include <vector>

// The process-wide list of managed-runtime folders. Entry 0 holds the engine's assemblies.
class MonoPathContainer
{
public:
    typedef std::vector<std::string> Paths;

    static void StaticInitialize();
    static void StaticDestroy();
    // Empty before StaticInitialize and after StaticDestroy.
    static const Paths& GetMonoPaths();
    static void SetMonoPaths(const Paths& paths);
    static void AppendMonoPath(const std::string& path);
};
