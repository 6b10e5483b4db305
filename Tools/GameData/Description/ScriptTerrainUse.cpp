#include "Tools/GameData/Description/ScriptTerrainUse.h"

#include "Runtime/Mono/AssemblyImageFormat.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// The type reference table's columns: resolution scope, name, namespace.
const int kTypeRefName = 1;
const int kTypeRefNamespace = 2;

// A string of the strings heap, or empty when the index lies outside it or it has no end there.
std::string HeapString(const AssemblyImage::Heap& strings, uint32_t index)
{
    if (index >= strings.size)
        return std::string();
    const char* start = reinterpret_cast<const char*>(strings.data + index);
    const void* end = memchr(start, 0, strings.size - index);
    return end != nullptr ? std::string(start, static_cast<const char*>(end)) : std::string();
}
} // namespace

bool ScriptsCouldMakeTerrain(const std::string& scriptAssembly)
{
    std::ifstream file(scriptAssembly, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    AssemblyImage::Metadata metadata;
    if (bytes.empty() || !AssemblyImage::ReadMetadata(bytes.data(), bytes.size(), metadata).empty())
        return false;
    for (uint32_t row = 0; row < metadata.rows[AssemblyImage::kTypeRef]; ++row)
    {
        if (HeapString(
                metadata.strings, AssemblyImage::ReadColumn(metadata, AssemblyImage::kTypeRef, row, kTypeRefNamespace))
            != "VeltoEngine")
            continue;
        const std::string name = HeapString(
            metadata.strings, AssemblyImage::ReadColumn(metadata, AssemblyImage::kTypeRef, row, kTypeRefName));
        if (name == "Terrain" || name == "TerrainData" || name == "TerrainCollider")
            return true;
    }
    return false;
}
