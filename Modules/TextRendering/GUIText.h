#pragma once

#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <string>

namespace Velto
{
class Material;
}

namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;

// Legacy screen-space text: placed by its transform in viewport units, laid out through the text
// mesh cache and drawn by the GUI layer with an orthographic projection.
class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText, GUIElement)

public:
    GUIText(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Font* GetFont() const;
    void SetFont(Font* font);
    Velto::Material* GetMaterial() const;
    void SetMaterial(Velto::Material* material);
    // The font and material drawn with: the built-in font and its material fill what is missing.
    bool GetFontAndMaterial(Font*& font, Velto::Material*& material) const;

    // The view matrix RenderGUIElement loads for a camera rectangle (tests read it).
    Matrix4x4f CalculateViewMatrix(const Rectf& cameraRect, TextMeshGenerator& generator) const;
    TextMeshGenerator* GetTextMeshGenerator() const;

    std::string m_Text;
    short m_Alignment = 0;
    short m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset = Vector2f(0.0f, 0.0f);
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    PPtr<Font> m_Font;
    PPtr<Velto::Material> m_Material;
};
} // namespace TextRenderingPrivate

void RegisterClass_GUIText();

template<class TransferFunction>
void TextRenderingPrivate::GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", 2048);
    transfer.Transfer(m_Anchor, "m_Anchor", 2048);
    transfer.Transfer(m_Alignment, "m_Alignment", 2048);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}
