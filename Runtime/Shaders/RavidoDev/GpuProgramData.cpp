#include "Runtime/Shaders/RavidoDev/GpuProgramData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Shaders/RavidoDev/ParserSubProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstring>
#include <string>

namespace RavidoDev
{
namespace
{
// Reads the little-endian words and padded strings of one entry. Strings pad to 4 bytes counted
// from the entry's start, which entries of the blob share with the blob (entries start aligned).
class GpuProgramDataReader
{
public:
    GpuProgramDataReader(const uint8_t* begin, const uint8_t* end)
        : m_Begin(begin)
        , m_Position(begin)
        , m_End(end)
    {
    }

    bool ReadWord(uint32_t& value)
    {
        if (!HasRoom(4))
            return false;
        value = uint32_t(m_Position[0]) | uint32_t(m_Position[1]) << 8 | uint32_t(m_Position[2]) << 16
            | uint32_t(m_Position[3]) << 24;
        m_Position += 4;
        return true;
    }

    bool ReadInt(int& value)
    {
        uint32_t word = 0;
        if (!ReadWord(word))
            return false;
        value = int(int32_t(word));
        return true;
    }

    bool Skip(size_t bytes)
    {
        if (!HasRoom(bytes))
            return false;
        m_Position += bytes;
        return true;
    }

    // The bytes, then the padding to the next multiple of 4 from the entry's start.
    bool ReadBytes(uint32_t length, const uint8_t*& bytes)
    {
        // Padded in 64 bits: a length near 4 GiB would wrap to almost nothing in a 32-bit size_t.
        const uint64_t padded = (uint64_t(length) + 3) & ~uint64_t(3);
        if (!HasRoom(padded))
            return false;
        bytes = m_Position;
        m_Position += size_t(padded);
        return true;
    }

    bool ReadString(std::string& text)
    {
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        if (!ReadWord(length) || !ReadBytes(length, bytes))
            return false;
        text.assign(reinterpret_cast<const char*>(bytes), length);
        return true;
    }

private:
    bool HasRoom(uint64_t bytes) const { return uint64_t(m_End - m_Position) >= bytes; }

    const uint8_t* m_Begin;
    const uint8_t* m_Position;
    const uint8_t* m_End;
};

bool ReadGpuProgramValueParams(GpuProgramDataReader& reader, ParserSubProgram& record)
{
    uint32_t count = 0;
    if (!reader.ReadWord(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        int type = 0, rows = 0, columns = 0, index = 0;
        uint32_t isMatrix = 0, unused = 0;
        if (!reader.ReadString(name) || !reader.ReadInt(type) || !reader.ReadInt(rows) || !reader.ReadInt(columns)
            || !reader.ReadWord(isMatrix) || !reader.ReadWord(unused) || !reader.ReadInt(index))
            return false;
        // Float, int, bool, half and short; the devices here have no short values and take them as
        // ints. Any other number does not name a type, and the entry is refused.
        if (type < 0 || type > 4)
            return false;
        const ShaderParamType paramType = type == 4 ? kShaderParamInt : ShaderParamType(type);
        if (isMatrix == 0)
            record.AddVectorParam(paramType, index, columns, name);
        else
            record.AddMatrixParam(paramType, index, name, rows);
    }
    return true;
}

// A keyword's name, registered. Every variant of a shader names its keywords, and names are
// short, so they are terminated on the stack rather than copied into a string each.
bool ReadKeyword(GpuProgramDataReader& reader, int& keyword)
{
    uint32_t length = 0;
    const uint8_t* bytes = nullptr;
    if (!reader.ReadWord(length) || !reader.ReadBytes(length, bytes))
        return false;
    char name[64];
    if (length >= sizeof(name))
    {
        keyword = keywords::Create(std::string(reinterpret_cast<const char*>(bytes), length).c_str());
        return true;
    }
    memcpy(name, bytes, length);
    name[length] = '\0';
    keyword = keywords::Create(name);
    return true;
}

bool ReadGpuProgramRecord(GpuProgramDataReader& reader, ParserSubProgram& record)
{
    uint32_t magic = 0, type = 0;
    if (!reader.ReadWord(magic) || magic != kGpuProgramDataMagic || !reader.ReadWord(type) || !reader.Skip(12))
        return false;
    record.gpuProgramType = ShaderGpuProgramType(type);

    uint32_t keywordCount = 0;
    if (!reader.ReadWord(keywordCount))
        return false;
    for (uint32_t i = 0; i < keywordCount; ++i)
    {
        int keyword = 0;
        if (!ReadKeyword(reader, keyword))
            return false;
        record.keywords.Enable(keyword);
    }

    uint32_t codeSize = 0;
    const uint8_t* code = nullptr;
    if (!reader.ReadWord(codeSize) || !reader.ReadBytes(codeSize, code))
        return false;
    record.programCode.assign(code, code + codeSize);

    uint32_t flags = 0, bindingCount = 0;
    if (!reader.ReadWord(flags) || !reader.ReadWord(bindingCount))
        return false;
    record.flags |= flags;
    for (uint32_t i = 0; i < bindingCount; ++i)
    {
        int channel = 0, component = 0;
        if (!reader.ReadInt(channel) || !reader.ReadInt(component)
            || !CheckStoredRange(channel, kShaderChannelNone, kShaderChannelCount - 1, "Shader program channel")
            || !CheckStoredRange(component, kVertexCompNone, kVertexCompCount - 1, "Shader program vertex component"))
            return false;
        record.channels.Bind(ShaderChannel(channel), VertexComponent(component), false, nullptr);
    }

    uint32_t blockCount = 0;
    if (!reader.ReadWord(blockCount))
        return false;
    for (uint32_t block = 0; block < blockCount; ++block)
    {
        std::string name;
        int size = 0;
        if (!reader.ReadString(name) || !reader.ReadInt(size))
            return false;
        if (block >= 1)
            record.SetConstBuffer(name.c_str(), size);
        if (!ReadGpuProgramValueParams(reader, record))
            return false;
    }

    uint32_t resourceCount = 0;
    if (!reader.ReadWord(resourceCount))
        return false;
    for (uint32_t i = 0; i < resourceCount; ++i)
    {
        std::string name;
        uint32_t kind = 0, extra = 0;
        int index = 0;
        if (!reader.ReadString(name) || !reader.ReadWord(kind) || !reader.ReadInt(index) || !reader.ReadWord(extra))
            return false;
        switch (kind)
        {
        case 0:
        {
            // A dimension past the known ones names no texture kind: the entry is refused.
            if ((extra & 0xFF) >= kTexDimCount)
                return false;
            const uint32_t sampler = extra >> 8;
            record.AddTextureParam(
                index, name.c_str(), TextureDimension(extra & 0xFF), sampler == 0xFFFFFF ? -1 : int(sampler));
            break;
        }
        case 1:
            record.BindCB(name.c_str(), index);
            break;
        case 2:
            record.AddBufferParam(index, name.c_str());
            break;
        default:
            break; // kinds this engine has no use for
        }
    }
    return true;
}
} // namespace

ShaderGpuProgramType GetGpuProgramTypeFromData(const uint8_t* begin, const uint8_t* end)
{
    GpuProgramDataReader reader(begin, end);
    uint32_t magic = 0, type = 0;
    if (!reader.ReadWord(magic) || magic != kGpuProgramDataMagic || !reader.ReadWord(type))
        return kShaderGpuProgramUnknown;
    return ShaderGpuProgramType(type);
}

ParserSubProgram* LoadGpuProgramFromData(const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return nullptr;
    ParserSubProgram* record = VELTO_NEW(ParserSubProgram, kMemShader)();
    GpuProgramDataReader reader(begin, end);
    if (!ReadGpuProgramRecord(reader, *record))
    {
        VELTO_DELETE(record, kMemShader);
        return nullptr;
    }
    return record;
}
} // namespace RavidoDev
