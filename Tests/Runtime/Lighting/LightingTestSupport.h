#pragma once

#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Tests/Runtime/Lighting/LightProbesTestScope.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <memory>
#include <vector>

// The lighting module installed for one test, lights made in code, and an orthographic view
// from the origin down -z over x and y in [-5, 5] and depths 0.3 to 100.
class LightingTestScope
{
public:
    LightingTestScope();
    ~LightingTestScope();

    RuntimeLight& AddLight(LightType type, const Vector3f& position, float range = 10.0f);
    RuntimeLight& AddDirectional(float intensity, int renderMode = kLightRenderModeAuto, int shadows = kShadowNone);

    SceneCullingParameters culling;
    ShadowCullData shadowCull;

private:
    std::vector<std::unique_ptr<RuntimeLight>> m_Lights;
};

// Reads stored data of an older layout into the object through the stored layout's type tree,
// as loading does for data written by an older version.
template<class Stored, class ObjectType>
void ReadStoredObject(ObjectType& object, Stored& stored)
{
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
    TypeTree tree;
    GenerateTypeTreeForValue(stored, object.GetClassName(), &tree, 0);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
