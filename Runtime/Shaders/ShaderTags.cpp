#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <map>

namespace
{
const char* const kBuiltinTags[shadertag::kBuiltinTagCount] = {
    "LIGHTMODE",
    "SHADOWCASTER",
    "SHADOWCOLLECTOR",
    "Vertex",
    "VertexLM",
    "VertexLMRGBM",
    "true",
    "QUEUE",
    "REQUIREOPTIONS",
    "FORCENOSHADOWCASTING",
    "IGNOREPROJECTOR",
    "SHADOWSUPPORT",
};

// Looks words up by any string type without building a key first.
struct CaseInsensitiveLess
{
    typedef void is_transparent;
    template<typename A, typename B>
    bool operator()(const A& a, const B& b) const
    {
        return StrICmp(a.c_str(), b.c_str()) < 0;
    }
};
typedef std::map<VeltoStr, int, CaseInsensitiveLess, stl_allocator<std::pair<const VeltoStr, int>, kMemShader>> TagMap;

TagMap* s_Tags = nullptr;

Mutex& GetTagRegistryMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

int GetIDLocked(const std::string& word)
{
    TagMap::const_iterator found = s_Tags->find(word);
    if (found != s_Tags->end())
        return found->second;
    const int id = static_cast<int>(s_Tags->size());
    s_Tags->emplace(VeltoStr(word.data(), word.size()), id);
    return id;
}

void InitializeTagsLocked()
{
    s_Tags = VELTO_NEW(TagMap, kMemShader)();
    for (const char* word : kBuiltinTags)
        GetIDLocked(std::string(word));
}
} // namespace

namespace shadertag
{
void Initialize()
{
    Mutex::AutoLock lock(GetTagRegistryMutex());
    if (s_Tags == nullptr)
        InitializeTagsLocked();
}

void Cleanup()
{
    Mutex::AutoLock lock(GetTagRegistryMutex());
    VELTO_DELETE(s_Tags, kMemShader);
    s_Tags = nullptr;
}

int GetShaderTagID(const std::string& word)
{
    Mutex::AutoLock lock(GetTagRegistryMutex());
    if (s_Tags == nullptr)
    {
        AssertString("Shader tags are used before the tag registry exists");
        InitializeTagsLocked();
    }
    return GetIDLocked(word);
}

std::string GetShaderTagName(int id)
{
    Mutex::AutoLock lock(GetTagRegistryMutex());
    if (s_Tags != nullptr)
    {
        for (const TagMap::value_type& entry : *s_Tags)
        {
            if (entry.second == id)
                return std::string(entry.first.data(), entry.first.size());
        }
    }
    return "<unknown tag>";
}
} // namespace shadertag
