#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstdint>

class Flare;

// A flare source of its own: its game object's position (or, directional, its forward axis seen
// from infinitely far) drawn with a flare asset. Registered with the flare manager while enabled
// in an active game object.
class LensFlare : public Behaviour
{
    DECLARE_OBJECT_CLASS(LensFlare, Behaviour)

public:
    LensFlare(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LensFlare() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    // Sends the current values to the flare manager.
    void UpdateFlare();
    void TransformChanged();

    Flare* GetFlare() const;
    void SetFlare(Flare* flare);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetFadeSpeed(float speed);
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; }
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional) { m_Directional = directional; }
    // -1 while not registered.
    int GetHandle() const { return m_Handle; }

private:
    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness;
    float m_FadeSpeed;
    uint32_t m_IgnoreLayers;
    bool m_Directional;
    int m_Handle;
};

// Marks its camera as one that draws flares.
class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour)

public:
    FlareLayer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Super(label, mode)
    {
    }
    ~FlareLayer() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

void RegisterClass_LensFlare();
void RegisterClass_FlareLayer();
