#include "Tools/DataWriter/ShaderDataWriter.h"

#include "Runtime/Files/Compression/Compressor.h"

namespace ShaderDataWriter
{
namespace
{
void PutShaderWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void PutShaderPadding(std::vector<uint8_t>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void PutShaderString(std::vector<uint8_t>& out, const std::string& text)
{
    PutShaderWord(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    PutShaderPadding(out);
}
} // namespace

std::vector<uint8_t> WriteGpuProgramEntry(const GpuProgramEntry& entry)
{
    std::vector<uint8_t> out;
    PutShaderWord(out, entry.magic);
    PutShaderWord(out, entry.programType);
    for (int i = 0; i < 3; ++i)
        PutShaderWord(out, 0);
    PutShaderWord(out, uint32_t(entry.keywords.size()));
    for (const std::string& keyword : entry.keywords)
        PutShaderString(out, keyword);
    PutShaderString(out, entry.code);
    PutShaderWord(out, entry.flags);
    PutShaderWord(out, uint32_t(entry.bindings.size()));
    for (const std::pair<uint32_t, uint32_t>& binding : entry.bindings)
    {
        PutShaderWord(out, binding.first);
        PutShaderWord(out, binding.second);
    }
    std::vector<ConstantBlock> blocks = entry.blocks;
    if (blocks.empty())
        blocks.emplace_back();
    PutShaderWord(out, uint32_t(blocks.size()));
    for (const ConstantBlock& block : blocks)
    {
        PutShaderString(out, block.name);
        PutShaderWord(out, block.size);
        PutShaderWord(out, uint32_t(block.params.size()));
        for (const ValueParam& param : block.params)
        {
            PutShaderString(out, param.name);
            PutShaderWord(out, param.type);
            PutShaderWord(out, param.rows);
            PutShaderWord(out, param.columns);
            PutShaderWord(out, param.isMatrix ? 1 : 0);
            PutShaderWord(out, 0);
            PutShaderWord(out, param.index);
        }
    }
    PutShaderWord(out, uint32_t(entry.resources.size()));
    for (const Resource& resource : entry.resources)
    {
        PutShaderString(out, resource.name);
        PutShaderWord(out, resource.kind);
        PutShaderWord(out, resource.index);
        PutShaderWord(out, resource.extra);
    }
    return out;
}

std::vector<uint8_t> WriteSubProgramBlob(const std::vector<std::vector<uint8_t>>& entries)
{
    std::vector<uint8_t> out;
    PutShaderWord(out, uint32_t(entries.size()));
    uint32_t offset = uint32_t(4 + 8 * entries.size());
    for (const std::vector<uint8_t>& entry : entries)
    {
        PutShaderWord(out, offset);
        PutShaderWord(out, uint32_t(entry.size()));
        offset += uint32_t((entry.size() + 3) & ~size_t(3));
    }
    for (const std::vector<uint8_t>& entry : entries)
    {
        out.insert(out.end(), entry.begin(), entry.end());
        PutShaderPadding(out);
    }
    return out;
}

std::vector<uint8_t> CompressBlob(const std::vector<uint8_t>& blob)
{
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTempAlloc);
    std::vector<uint8_t> out(compressor->CalculateCompressedBufferSize(uint32_t(blob.size())));
    uint32_t size = uint32_t(out.size());
    if (!compressor->CompressMemory(blob.data(), uint32_t(blob.size()), out.data(), &size, 5))
        size = 0;
    out.resize(size);
    DestroyCompressor(compressor, kMemTempAlloc);
    return out;
}

StoredShader MakeStoredShader(
    const std::string& name, const std::string& text, const std::vector<std::vector<uint8_t>>& entries)
{
    StoredShader stored;
    stored.m_Name = name.c_str();
    stored.m_Script = text.c_str();
    const std::vector<uint8_t> blob = WriteSubProgramBlob(entries);
    const std::vector<uint8_t> compressed = CompressBlob(blob);
    stored.decompressedSize = uint32_t(blob.size());
    stored.m_SubProgramBlob.assign(compressed.data(), compressed.data() + compressed.size());
    return stored;
}
} // namespace ShaderDataWriter
