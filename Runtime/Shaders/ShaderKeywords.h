#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The process-wide keyword registry: each keyword name gets an index 0-127 in the order names are
// first met; 0-31 are the engine's own keywords, registered by Initialize. The registry locks its
// own mutex, so the loading thread may register the keywords of the variants it reads while the
// main thread converts material keyword strings.
namespace keywords
{
enum
{
    kBuiltinKeywordCount = 32
};

void Initialize();
void Cleanup();

// The index of name, registering it when new. Past 128 names the name is refused with an error
// (logged once) and answers 127.
int Create(const char* name);
// The name holding index, or "" when none does.
const char* GetKeywordName(int index);

// Splits text at every space and enables each non-empty piece's keyword.
// A keyword the engine's code names, registered on first use and looked up again only after the
// registry started over. Keywords past the built-in ones get their index in the order names are
// met, so a plain static index could outlive the registry that gave it; a look-up by name each
// frame locks the registry and hashes the name.
class CachedKeyword
{
public:
    explicit constexpr CachedKeyword(const char* name)
        : m_Name(name)
    {
    }
    int Get() const;

private:
    const char* m_Name;
    // The registry's start count (upper 24 bits) and the index (lower 8); 0 until first found.
    mutable std::atomic<uint32_t> m_Found { 0 };
};

void StringToKeywordSet(const VeltoStr& text, ShaderKeywordSet& set);
// The names of the set's keywords, sorted by bytes.
void KeywordSetToKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& names);
// The sorted names joined by single spaces.
void KeywordSetToString(const ShaderKeywordSet& set, VeltoStr& text);
void KeywordNamesToString(const std::vector<std::string>& names, VeltoStr& text);
void KeywordNamesToString(const std::vector<VeltoStr>& names, VeltoStr& text);
} // namespace keywords
