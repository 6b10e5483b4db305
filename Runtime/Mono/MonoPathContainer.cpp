#include "Runtime/Mono/MonoPathContainer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
MonoPathContainer::Paths* s_Paths = nullptr;
const MonoPathContainer::Paths s_NoPaths;
} // namespace

void MonoPathContainer::StaticInitialize()
{
    if (s_Paths == nullptr)
        s_Paths = VELTO_NEW(Paths, kMemMono)();
}

void MonoPathContainer::StaticDestroy()
{
    VELTO_DELETE(s_Paths, kMemMono);
    s_Paths = nullptr;
}

const MonoPathContainer::Paths& MonoPathContainer::GetMonoPaths()
{
    return s_Paths != nullptr ? *s_Paths : s_NoPaths;
}

void MonoPathContainer::SetMonoPaths(const Paths& paths)
{
    StaticInitialize();
    *s_Paths = paths;
}

void MonoPathContainer::AppendMonoPath(const std::string& path)
{
    StaticInitialize();
    s_Paths->push_back(path);
}
