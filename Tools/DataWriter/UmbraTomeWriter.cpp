#include "Tools/DataWriter/UmbraTomeWriter.h"

#include "Modules/Umbra/Runtime/UmbraKit.h"

#include <cstring>

namespace
{
void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(bytes, bits);
}

void PutVector(std::vector<uint8_t>& bytes, const Vector3f& value)
{
    PutFloat(bytes, value.x);
    PutFloat(bytes, value.y);
    PutFloat(bytes, value.z);
}
} // namespace

std::vector<uint8_t> WriteUmbraTome(const UmbraTomeDescription& description)
{
    const uint32_t objects = static_cast<uint32_t>(description.objects.size());
    const uint32_t clusters = static_cast<uint32_t>(description.clusterCount);
    const uint32_t gates = static_cast<uint32_t>(description.gateUserIDs.size());
    const uint32_t objectsOffset = Umbra::kTomeHeaderSize;
    const uint32_t clustersOffset = objectsOffset + objects * Umbra::kTomeObjectSize;
    const uint32_t gatesOffset = clustersOffset + clusters * Umbra::kTomeClusterSize;
    const uint32_t total = gatesOffset + gates * Umbra::kTomeGateSize;
    std::vector<uint8_t> bytes;
    bytes.reserve(total);
    for (uint32_t value : { static_cast<uint32_t>(Umbra::kTomeMagic), static_cast<uint32_t>(Umbra::kTomeVersion),
             description.status, objects, clusters, gates, objectsOffset, clustersOffset, gatesOffset, total })
        PutU32(bytes, value);
    for (const UmbraTomeDescription::Object& object : description.objects)
    {
        PutU32(bytes, static_cast<uint32_t>(object.userID));
        PutVector(bytes, object.minimum);
        PutVector(bytes, object.maximum);
        PutU32(bytes, static_cast<uint32_t>(object.gate));
        PutU32(bytes, static_cast<uint32_t>(object.cluster));
    }
    for (uint32_t cluster = 0; cluster < clusters; ++cluster)
    {
        PutVector(bytes, Vector3f(-1.0e6f, -1.0e6f, -1.0e6f));
        PutVector(bytes, Vector3f(1.0e6f, 1.0e6f, 1.0e6f));
    }
    for (int32_t userID : description.gateUserIDs)
        PutU32(bytes, static_cast<uint32_t>(userID));
    return bytes;
}
