#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

class Camera;
class Shader;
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

    // Hands the camera road its skybox: the material to clear under and the draw.
    static void InitializeClass();
    static void CleanupClass();

    Velto::Material* GetMaterial() const;
    void SetMaterial(Velto::Material* material);

    // Draws the material around the camera, just in front of its far plane: six-face shaders
    // (six passes, none for a lit path) one pass per cube face, others on the sphere with every
    // pass lit as "ALWAYS", "VERTEX" or "FORWARDBASE". Nothing for a null material.
    static void RenderSkybox(Velto::Material* material, const Camera& camera);
    // The camera's own enabled skybox's material, else the render settings' one, else null.
    static Velto::Material* GetSkyboxMaterialForCamera(const Camera& camera);
    // Whether the material's shader draws one pass per cube face.
    static bool IsSixFaceSkybox(Velto::Material& material);
    // Pass face of a six-face shader on that face of the cube, with the device's matrices.
    static void RenderSingleFace(Velto::Material& material, int face);
    // Every pass lit as "ALWAYS", "VERTEX" or "FORWARDBASE" on the sphere.
    static void RenderAllFaces(Velto::Material& material);

    // The render settings' sun: its colour only while m_DisableSun is 0, its direction always.
    static SkyboxSun ComputeSun();
    // _LightColor0 and _WorldSpaceLightPos0 from the sun, no vertex lights and a zero ambient
    // probe.
    static void SetupSun();
    // _LightColor0 and _WorldSpaceLightPos0 of that sun.
    static void ApplySunValues(const SkyboxSun& sun);

    // Raised while reflection probes render, so a baked sky holds no sun.
    static int m_DisableSun;

private:
    PPtr<Velto::Material> m_CustomSkybox;
};

void RegisterClass_Skybox();
