#include "Tools/GameData/AssemblyFileCheck.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// Offsets of the portable executable format.
const std::size_t kNewHeaderOffsetField = 0x3c;
const std::size_t kFileHeaderSize = 20;
const std::size_t kOptionalHeaderSizeField = 16;
const uint16_t kOptionalHeaderMagic32 = 0x10b;
const uint16_t kOptionalHeaderMagic64 = 0x20b;
// The data directories start here in the optional header, for each magic.
const std::size_t kDataDirectoriesOffset32 = 96;
const std::size_t kDataDirectoriesOffset64 = 112;
// The runtime's header is the fifteenth data directory.
const std::size_t kRuntimeHeaderDirectory = 14;

uint32_t ReadLittleEndian(const std::vector<unsigned char>& bytes, std::size_t offset, int size)
{
    uint32_t value = 0;
    for (int index = size - 1; index >= 0; --index)
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(index)];
    return value;
}

bool Refuse(std::string& reason, const char* what)
{
    reason = what;
    return false;
}
} // namespace

bool IsManagedAssemblyFile(const std::string& path, std::string& reason)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Refuse(reason, "cannot be read");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < kNewHeaderOffsetField + 4 || bytes[0] != 'M' || bytes[1] != 'Z')
        return Refuse(reason, "is not an assembly: it is not a portable executable");
    const std::size_t peOffset = ReadLittleEndian(bytes, kNewHeaderOffsetField, 4);
    const std::size_t optionalHeader = peOffset + 4 + kFileHeaderSize;
    if (peOffset > bytes.size() || optionalHeader + 2 > bytes.size() || bytes[peOffset] != 'P'
        || bytes[peOffset + 1] != 'E' || bytes[peOffset + 2] != 0 || bytes[peOffset + 3] != 0)
        return Refuse(reason, "is not an assembly: it is not a portable executable");
    const std::size_t optionalHeaderSize = ReadLittleEndian(bytes, peOffset + 4 + kOptionalHeaderSizeField, 2);
    const uint32_t magic = ReadLittleEndian(bytes, optionalHeader, 2);
    if (magic != kOptionalHeaderMagic32 && magic != kOptionalHeaderMagic64)
        return Refuse(reason, "is not an assembly: its executable header is damaged");
    const std::size_t directories
        = optionalHeader + (magic == kOptionalHeaderMagic32 ? kDataDirectoriesOffset32 : kDataDirectoriesOffset64);
    const std::size_t runtimeHeader = directories + kRuntimeHeaderDirectory * 8;
    if (runtimeHeader + 8 > optionalHeader + optionalHeaderSize || runtimeHeader + 8 > bytes.size()
        || ReadLittleEndian(bytes, runtimeHeader, 4) == 0)
        return Refuse(reason, "is not an assembly: it is native code without managed metadata");
    return true;
}
