#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>

class Shader;

// What drawing reads of a material: the live property sheet, the keywords and the two state
// hashes. Render nodes hold it by reference for a frame; a material that changes first makes a
// copy when others hold it, so a snapshot never changes under its reader.
class SharedMaterialData : public ThreadSharedObject
{
public:
    explicit SharedMaterialData(MemLabelIdentifier label);
    SharedMaterialData(MemLabelIdentifier label, const SharedMaterialData& other);

    Shader* shader;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    uint32_t shadowCasterHash;
    uint32_t stateKey;
    bool propertiesBuilt;
    bool hashesStale;
};
