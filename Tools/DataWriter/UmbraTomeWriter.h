#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

// Writes occlusion data in our occlusion kit's stored form, for scene settings' "m_PVSData".
struct UmbraTomeDescription
{
    struct Object
    {
        int32_t userID;
        Vector3f minimum;
        Vector3f maximum;
        int32_t gate = -1;
        int32_t cluster = -1;
    };
    std::vector<Object> objects;
    int clusterCount = 0;
    std::vector<int32_t> gateUserIDs;
    uint32_t status = 0;
};

std::vector<uint8_t> WriteUmbraTome(const UmbraTomeDescription& description);
