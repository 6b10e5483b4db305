#pragma once

#include <cstddef>
#include <string>

// Bernstein's string hash (h * 33 + c from 5381): cheap, and good enough for path-keyed tables.
struct Djb2StringHash
{
    size_t operator()(const std::string& text) const
    {
        size_t hash = 5381;
        for (unsigned char c : text)
            hash = hash * 33 + c;
        return hash;
    }
};
