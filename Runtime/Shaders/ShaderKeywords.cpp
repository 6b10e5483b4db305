#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogRepeating.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const char* const kBuiltinKeywords[keywords::kBuiltinKeywordCount] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_OFF",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_OFF",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE",
    "DYNAMICLIGHTMAP_OFF",
    "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
    "ENABLE_LOD_FADE",
    "VELTO_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
    "ETC1_EXTERNAL_ALPHA",
};

// The registry: each index's name, and an open-addressed table of twice the largest count from a
// name's hash to its index. Every shader variant that loads names its keywords, so the look-up
// is a hash and usually one comparison rather than a walk down a sorted tree.
struct KeywordRegistry
{
    enum
    {
        kSlotCount = 2 * ShaderKeywordSet::kMaxKeywords,
        kEmptySlot = -1
    };
    char* names[ShaderKeywordSet::kMaxKeywords] = {};
    int16_t slots[kSlotCount];
    int count = 0;

    KeywordRegistry() { std::fill(slots, slots + kSlotCount, int16_t(kEmptySlot)); }
};

KeywordRegistry* s_Keywords = nullptr;
// Counts the registry's starts, from 1: a cached index is good while the count it was found under
// stands.
std::atomic<uint32_t> s_RegistryStarts { 0 };

// Variants read on the loading thread register their keywords while the main thread converts
// material keyword strings, so every registry call holds this lock.
Mutex& GetKeywordRegistryMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

void LogKeywordOverflow(const char* name)
{
    VeltoStr message = FormatString<VeltoStr>(
        "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete some "
        "shaders or make them use less keywords.\nKeywords used in project now:",
        static_cast<int>(ShaderKeywordSet::kMaxKeywords), name);
    std::vector<const char*> sorted(s_Keywords->names, s_Keywords->names + s_Keywords->count);
    std::sort(sorted.begin(), sorted.end(), [](const char* a, const char* b) { return strcmp(a, b) < 0; });
    for (const char* known : sorted)
    {
        message += ' ';
        message += known;
    }
    LogRepeatingStringWithFlags(message, kLogModeError);
}

int CreateLocked(const char* name)
{
    KeywordRegistry& registry = *s_Keywords;
    unsigned slot = FNVHash(name) & (KeywordRegistry::kSlotCount - 1);
    for (; registry.slots[slot] != KeywordRegistry::kEmptySlot; slot = (slot + 1) & (KeywordRegistry::kSlotCount - 1))
    {
        if (strcmp(registry.names[registry.slots[slot]], name) == 0)
            return registry.slots[slot];
    }
    if (registry.count < ShaderKeywordSet::kMaxKeywords)
    {
        const size_t length = strlen(name) + 1;
        char* copy = static_cast<char*>(VELTO_MALLOC(kMemShader, length));
        memcpy(copy, name, length);
        const int index = registry.count++;
        registry.names[index] = copy;
        registry.slots[slot] = int16_t(index);
        return index;
    }
    LogKeywordOverflow(name);
    return ShaderKeywordSet::kMaxKeywords - 1;
}

void InitializeKeywordsLocked()
{
    s_Keywords = VELTO_NEW(KeywordRegistry, kMemShader)();
    s_RegistryStarts.fetch_add(1, std::memory_order_relaxed);
    for (const char* name : kBuiltinKeywords)
        CreateLocked(name);
}

template<typename Names>
void JoinSorted(const Names& sorted, VeltoStr& text)
{
    size_t total = 0;
    for (const auto& name : sorted)
        total += name.size() + 1;
    text.clear();
    text.reserve(total);
    for (const auto& name : sorted)
    {
        if (name.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text.append(name.data(), name.size());
    }
}
} // namespace

namespace keywords
{
void Initialize()
{
    Mutex::AutoLock lock(GetKeywordRegistryMutex());
    if (s_Keywords == nullptr)
        InitializeKeywordsLocked();
}

void Cleanup()
{
    Mutex::AutoLock lock(GetKeywordRegistryMutex());
    if (s_Keywords == nullptr)
        return;
    for (int index = 0; index < s_Keywords->count; ++index)
        VELTO_FREE(kMemShader, s_Keywords->names[index]);
    VELTO_DELETE(s_Keywords, kMemShader);
    s_Keywords = nullptr;
}

int Create(const char* name)
{
    Mutex::AutoLock lock(GetKeywordRegistryMutex());
    if (s_Keywords == nullptr)
    {
        AssertString("Shader keywords are used before the keyword registry exists");
        InitializeKeywordsLocked();
    }
    return CreateLocked(name);
}

int CachedKeyword::Get() const
{
    const uint32_t found = m_Found.load(std::memory_order_relaxed);
    const uint32_t starts = s_RegistryStarts.load(std::memory_order_relaxed) & 0xFFFFFFu;
    if (found != 0 && (found >> 8) == starts)
        return static_cast<int>(found & 0xFFu);
    const int index = Create(m_Name);
    // Create may have started the registry.
    const uint32_t startsNow = s_RegistryStarts.load(std::memory_order_relaxed) & 0xFFFFFFu;
    m_Found.store((startsNow << 8) | static_cast<uint32_t>(index), std::memory_order_relaxed);
    return index;
}

const char* GetKeywordName(int index)
{
    Mutex::AutoLock lock(GetKeywordRegistryMutex());
    if (s_Keywords == nullptr)
        InitializeKeywordsLocked();
    return index >= 0 && index < s_Keywords->count ? s_Keywords->names[index] : "";
}

void StringToKeywordSet(const VeltoStr& text, ShaderKeywordSet& set)
{
    set.Reset();
    // Short strings are split on the stack; the scratch holds any one piece and its terminator.
    enum
    {
        kStackScratch = 2000
    };
    char stackScratch[kStackScratch];
    const size_t scratchSize = text.size() + 16;
    char* scratch
        = scratchSize < kStackScratch ? stackScratch : static_cast<char*>(VELTO_MALLOC(kMemTempAlloc, scratchSize));
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(' ', start);
        if (end == VeltoStr::npos)
            end = text.size();
        if (end > start)
        {
            memcpy(scratch, text.data() + start, end - start);
            scratch[end - start] = '\0';
            set.Enable(Create(scratch));
        }
        start = end + 1;
    }
    if (scratch != stackScratch)
        VELTO_FREE(kMemTempAlloc, scratch);
}

void KeywordSetToKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& names)
{
    names.clear();
    names.reserve(set.CountEnabled());
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
    {
        if (set.IsEnabled(i))
            names.push_back(GetKeywordName(i));
    }
    std::sort(names.begin(), names.end());
}

void KeywordSetToString(const ShaderKeywordSet& set, VeltoStr& text)
{
    std::vector<std::string> names;
    KeywordSetToKeywordNames(set, names);
    JoinSorted(names, text);
}

void KeywordNamesToString(const std::vector<std::string>& names, VeltoStr& text)
{
    std::vector<std::string> sorted(names);
    std::sort(sorted.begin(), sorted.end());
    JoinSorted(sorted, text);
}

void KeywordNamesToString(const std::vector<VeltoStr>& names, VeltoStr& text)
{
    std::vector<VeltoStr> sorted(names);
    std::sort(sorted.begin(), sorted.end());
    JoinSorted(sorted, text);
}
} // namespace keywords
