#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <vector>

class Texture;

// One image of a lens flare: where on the line from the source through the screen centre it
// sits, how large, in what colour and whether it turns, grows and fades with the flare.
struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    // 0 at the source, 1 at the screen centre; other values continue the line.
    float m_Position = 0.0f;
    // In hundredths of the view depth.
    float m_Size = 0.5f;
    ColorRGBAf m_Color { 1.0f, 1.0f, 1.0f, 0.0f };
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A lens flare's images, cut from one texture by its layout, drawn in order.
class Flare : public NamedObject
{
    DECLARE_OBJECT_CLASS(Flare, NamedObject)

public:
    Flare(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Flare() override;

    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

private:
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog;
};

// The texture rectangle of an image: u from the left, t from the top, half a texel (hx, hy) in
// from the cell's edges. Layouts outside 0 to 5 cut as layout 0.
struct FlareImageRect
{
    float u0, u1, t0, t1;
};
FlareImageRect GetFlareImageRect(int layout, uint32_t imageIndex, float hx, float hy);

void RegisterClass_Flare();
