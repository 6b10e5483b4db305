#include "Runtime/Core/Hash/FNVHash.h"

uint32_t FNVHash(const char* text)
{
    uint32_t hash = 0x811C9DC5u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
    {
        hash ^= *c;
        hash *= 16777619u;
    }
    hash += hash << 13;
    hash ^= hash >> 7;
    hash += hash << 3;
    hash ^= hash >> 17;
    hash += hash << 5;
    return hash;
}
