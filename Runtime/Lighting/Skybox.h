#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

namespace Velto
{
class Material;
}

// The sun a procedural sky shader is lit by.
struct SkyboxSun
{
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    // Towards the light.
    Vector3f direction = Vector3f(0, 0, -1);
};

// A camera's own skybox material, drawn instead of the render settings' one.
class Skybox : public Behaviour
{
    DECLARE_OBJECT_CLASS(Skybox, Behaviour)

public:
    Skybox(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Skybox() override;

    // A skybox joins no manager: the camera asks its own game object for one.
    void AddToManager() override { }
    void RemoveFromManager() override { }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass() { }
    static void CleanupClass() { }

    Velto::Material* GetMaterial() const;
    void SetMaterial(Velto::Material* material);

    // The render settings' sun: its colour only while m_DisableSun is 0, its direction always.
    static SkyboxSun ComputeSun();
    // _LightColor0 and _WorldSpaceLightPos0 from the sun, no vertex lights.
    static void SetupSun();

    // Raised while reflection probes render, so a baked sky holds no sun.
    static int m_DisableSun;

private:
    PPtr<Velto::Material> m_CustomSkybox;
};

void RegisterClass_Skybox();
