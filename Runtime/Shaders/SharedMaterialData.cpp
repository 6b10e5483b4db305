#include "Runtime/Shaders/SharedMaterialData.h"

SharedMaterialData::SharedMaterialData(MemLabelIdentifier label)
    : ThreadSharedObject(label)
    , shader(nullptr)
    , properties(kMemMaterial)
    , shadowCasterHash(0)
    , stateKey(0)
    , propertiesBuilt(false)
    , hashesStale(false)
{
}

SharedMaterialData::SharedMaterialData(MemLabelIdentifier label, const SharedMaterialData& other)
    : ThreadSharedObject(label)
    , shader(other.shader)
    , properties(kMemMaterial, other.properties)
    , keywords(other.keywords)
    , shadowCasterHash(other.shadowCasterHash)
    , stateKey(other.stateKey)
    , propertiesBuilt(other.propertiesBuilt)
    , hashesStale(other.hashesStale)
{
}
