#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

// A soft glowing disc around its game object's position, drawn by every camera whose culling
// mask has the object's layer. Holds a halo-manager entry while enabled in an active game object.
class Halo : public Behaviour
{
    DECLARE_OBJECT_CLASS(Halo, Behaviour)

public:
    Halo(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Halo() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    void TransformChanged();

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    // 0 while not registered.
    int GetHandle() const { return m_Handle; }

private:
    void UpdateHalo();

    ColorRGBA32 m_Color;
    float m_Size;
    int m_Handle;
};

// Kept for the data that carries it; it changes nothing.
class HaloLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(HaloLayer, Behaviour)

public:
    HaloLayer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Super(label, mode)
    {
    }
    ~HaloLayer() override;

    void AddToManager() override { }
    void RemoveFromManager() override { }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

void RegisterClass_Halo();
void RegisterClass_HaloLayer();
