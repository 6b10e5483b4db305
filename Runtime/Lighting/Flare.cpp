#include "Runtime/Lighting/Flare.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/Texture.h"

IMPLEMENT_OBJECT_CLASS(Flare)

namespace
{
// Marks the fields a simple editor view shows.
const TransferMetaFlags kFlareSimpleEditorFlag = 0x800;
} // namespace

template<class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", kFlareSimpleEditorFlag);
    transfer.Transfer(m_Position, "m_Position", kFlareSimpleEditorFlag);
    transfer.Transfer(m_Size, "m_Size", kFlareSimpleEditorFlag);
    transfer.Transfer(m_Color, "m_Color", kFlareSimpleEditorFlag);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

void RegisterClass_Flare()
{
    Object::RegisterInitializeClassCallback(kClassIDFlare, &Flare::RegisterClass, nullptr, nullptr, nullptr);
}

Flare::Flare(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_TextureLayout(0)
    , m_Elements(1)
    , m_UseFog(true)
{
}

Flare::~Flare() { }

void Flare::Reset()
{
    Super::Reset();
    m_TextureLayout = 0;
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture.Resolve();
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = texture;
}

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", kFlareSimpleEditorFlag);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", kFlareSimpleEditorFlag);
    transfer.Transfer(m_Elements, "m_Elements", kFlareSimpleEditorFlag);
    transfer.Transfer(m_UseFog, "m_UseFog");
}

IMPLEMENT_OBJECT_SERIALIZE(Flare)

FlareImageRect GetFlareImageRect(int layout, uint32_t imageIndex, float hx, float hy)
{
    switch (layout)
    {
    case 1:
        // The large and the two medium images reach the texture's left and upper edges.
        if (imageIndex == 0)
            return { 0.0f, 1.0f - hx, 0.0f, 0.5f - hy };
        if (imageIndex == 1)
            return { 0.0f, 0.5f - hx, 0.5f, 0.75f - hy };
        if (imageIndex == 2)
            return { 0.0f, 0.5f - hx, 0.75f, 1.0f - hy };
        {
            const float i = static_cast<float>((imageIndex - 3) % 2);
            const float j = static_cast<float>((imageIndex - 3) / 2);
            return { 0.5f + 0.25f * i + hx, 0.5f + 0.25f * (i + 1.0f) - hx, 0.5f + 0.125f * j + hy,
                0.5f + 0.125f * (j + 1.0f) - hy };
        }
    case 2:
    case 3:
    case 4:
    case 5:
    {
        const uint32_t n = static_cast<uint32_t>(layout - 1);
        const float cell = 1.0f / static_cast<float>(n);
        const float i = static_cast<float>(imageIndex % n);
        const float j = static_cast<float>(imageIndex / n);
        return { i * cell + hx, (i + 1.0f) * cell - hx, j * cell + hy, (j + 1.0f) * cell - hy };
    }
    default:
        break;
    }
    // Layout 0 (and any layout outside the table): one large image above four small ones.
    if (imageIndex == 0)
        return { hx, 1.0f - hx, hy, 0.5f - hy };
    const float i = static_cast<float>((imageIndex - 1) % 2);
    const float j = static_cast<float>((imageIndex - 1) / 2);
    return { 0.5f * i + hx, 0.5f * (i + 1.0f) - hx, 0.5f + 0.25f * j + hy, 0.5f + 0.25f * (j + 1.0f) - hy };
}
