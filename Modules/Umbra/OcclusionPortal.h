#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Component.h"

// A door of the baked occlusion data: while closed, what lies behind its gate is hidden. A portal
// whose game object is not active counts as open.
class OcclusionPortal : public Velto::Component
{
    DECLARE_OBJECT_CLASS(OcclusionPortal, Velto::Component)

public:
    OcclusionPortal(MemLabelIdentifier label, ObjectCreationMode mode);
    ~OcclusionPortal() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(1);
        transfer.Transfer(m_Open, "m_Open");
        transfer.Align();
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Size, "m_Size");
    }

    bool CalculatePortalEnabled() const;
    void SetIsOpen(bool open);
    bool GetIsOpen() const { return m_Open; }
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

private:
    bool m_Open;
    Vector3f m_Center;
    Vector3f m_Size;
    // The gate this portal stands for, -1 until the occlusion data is mapped.
    int m_PortalIndex;
};

// A volume of the baked data; the player only answers its centre and size.
class OcclusionArea : public Velto::Component
{
    DECLARE_OBJECT_CLASS(OcclusionArea, Velto::Component)

public:
    OcclusionArea(MemLabelIdentifier label, ObjectCreationMode mode);
    ~OcclusionArea() override;

    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
        transfer.Align();
    }

    Vector3f GetGlobalCenter() const;
    Vector3f GetGlobalExtents() const;
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }

private:
    Vector3f m_Size;
    Vector3f m_Center;
    bool m_IsViewVolume;
};

void RegisterClass_OcclusionPortal();
void RegisterClass_OcclusionArea();
