#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes compiled sub-program entries and a shader's program blob the way the loader reads them;
// the game-data builder, the tests, the fuzz seeds and the benchmarks build shaders with it.
namespace ShaderDataWriter
{
struct ValueParam
{
    std::string name;
    uint32_t type = 0; // 0 float, 1 int, 2 bool, 3 half, 4 short
    uint32_t rows = 1;
    uint32_t columns = 4;
    bool isMatrix = false;
    uint32_t index = 0;
};

struct ConstantBlock
{
    std::string name;
    uint32_t size = 0;
    std::vector<ValueParam> params;
};

struct Resource
{
    std::string name;
    uint32_t kind = 0; // 0 texture, 1 constant-buffer binding, 2 compute buffer
    uint32_t index = 0;
    uint32_t extra = 0;
};

struct GpuProgramEntry
{
    uint32_t magic = 201509030;
    uint32_t programType = 5;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t flags = 0;
    std::vector<std::pair<uint32_t, uint32_t>> bindings; // (shader channel, vertex component)
    // Block 0 holds the loose parameters; an entry always writes it, empty when not given.
    std::vector<ConstantBlock> blocks;
    std::vector<Resource> resources;
};

std::vector<uint8_t> WriteGpuProgramEntry(const GpuProgramEntry& entry);
// The decompressed blob: the entry count, the {offset, length} table, then the entries, each
// starting on a 4-byte boundary.
std::vector<uint8_t> WriteSubProgramBlob(const std::vector<std::vector<uint8_t>>& entries);
// One raw LZ4 block of the bytes.
std::vector<uint8_t> CompressBlob(const std::vector<uint8_t>& blob);

// Shader (class 48) as stored: the text asset's fields, then the compressed blob with its
// decompressed size, the named shaders and the baked flag.
struct StoredShader
{
    DECLARE_SERIALIZE(Shader)
    VeltoStr m_Name;
    VeltoStr m_Script;
    VeltoStr m_PathName;
    uint32_t decompressedSize = 0;
    dynamic_array<uint8_t> m_SubProgramBlob;
    std::vector<StoredReference> m_Dependencies;
    bool m_ShaderIsBaked = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Script, "m_Script");
        transfer.Align();
        transfer.Transfer(m_PathName, "m_PathName");
        transfer.Align();
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(m_SubProgramBlob, "m_SubProgramBlob");
        transfer.Align();
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
        transfer.Align();
    }
};

// A stored shader of the text whose programs are the entries, the blob compressed.
StoredShader MakeStoredShader(
    const std::string& name, const std::string& text, const std::vector<std::vector<uint8_t>>& entries);
} // namespace ShaderDataWriter
