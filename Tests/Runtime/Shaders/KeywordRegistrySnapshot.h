#pragma once

#include "Runtime/Shaders/ShaderKeywords.h"

#include <string>
#include <utility>
#include <vector>

// The keyword registry's names by index, taken before a test restarts the registry and put back
// after it. The engine keeps the indices of keywords it looked up once; a fresh registry would give
// those indices to other names and the next test would set keywords nobody asked for.
class KeywordRegistrySnapshot
{
public:
    KeywordRegistrySnapshot()
    {
        for (int index = 0; index < 128; ++index)
        {
            const char* name = keywords::GetKeywordName(index);
            if (name != nullptr && name[0] != '\0')
                m_Names.emplace_back(index, name);
        }
    }

    // A fresh registry with every saved name registered again in index order, which gives each
    // name its old index.
    void Restore() const
    {
        keywords::Cleanup();
        keywords::Initialize();
        for (const std::pair<int, std::string>& entry : m_Names)
            keywords::Create(entry.second.c_str());
    }

private:
    std::vector<std::pair<int, std::string>> m_Names;
};
