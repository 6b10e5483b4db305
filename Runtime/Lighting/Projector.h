#pragma once

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstdint>

namespace Velto
{
class Material;
}

// The matrices a projector's material reads, then what it draws with.
struct ProjectorRenderSettings
{
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f fullProjection;
    Velto::Material* material = nullptr;
    int subshaderIndex = 0;
    int passCount = 0;
};

// Projects a material onto the renderers inside its frustum (blob shadows, decals), drawn
// when the camera's loop reaches the material's queue.
class Projector : public Behaviour, public Renderable
{
    DECLARE_OBJECT_CLASS(Projector, Behaviour)

public:
    Projector(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Projector() override;

    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    void RenderRenderable(Camera& camera, const CullResults* cullResults, ShaderPassContext& passContext) override;

    Matrix4x4f CalculateProjectionMatrix() const;
    void SetupProjectorSettings(Velto::Material* material, ProjectorRenderSettings& settings) const;
    // The queue the projector registers at: the material's, with the opaque queue and no
    // material moved behind the opaque geometry it draws on.
    int GetRegisteredQueue() const;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    Velto::Material* GetMaterial() const;
    void SetMaterial(Velto::Material* material);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; }

private:
    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    PPtr<Velto::Material> m_Material;
    uint32_t m_IgnoreLayers;
    bool m_Registered;
};

void RegisterClass_Projector();
