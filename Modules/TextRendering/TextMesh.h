#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <string>

class Mesh;

namespace TextRenderingPrivate
{
class Font;

// Text as geometry in the world: a hidden mesh refilled from the text mesh cache whenever a setting
// changes, scaled by the character size and the font's pixel scale, flipped to read with y up,
// and drawn by the game object's MeshRenderer.
class TextMesh : public Velto::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Velto::Component)

public:
    TextMesh(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    void SetText(const std::string& text);
    void SetFont(PPtr<Font> font);
    void SetColor(ColorRGBA32 color);
    void SetRichText(bool richText);
    void SetTabSize(float size);
    void SetLineSpacing(float spacing);
    void SetCharacterSize(float size);
    void SetAnchor(short anchor);
    void SetOffsetZ(float offset);
    void SetAlignment(short alignment);
    void SetFontStyle(int style);
    void SetFontSize(int size);

    const std::string& GetText() const { return m_Text; }
    PPtr<Font> GetFontPPtr() const { return m_Font; }
    ColorRGBA32 GetColor() const { return m_Color; }
    bool GetRichText() const { return m_RichText; }
    float GetTabSize() const { return m_TabSize; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetCharacterSize() const { return m_CharacterSize; }
    short GetAnchor() const { return m_Anchor; }
    float GetOffsetZ() const { return m_OffsetZ; }
    short GetAlignment() const { return m_Alignment; }
    int GetFontStyle() const { return m_FontStyle; }
    int GetFontSize() const { return m_FontSize; }

    // The font, or the built-in one.
    Font* GetFont() const;
    Mesh* GetMesh();
    void ApplyToMesh();
    void SetupMeshRenderer();
    // How many times the mesh was regenerated (tests).
    int GetApplyCount() const { return m_ApplyCount; }

private:
    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    short m_Alignment = 0;
    short m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_RichText = true;
    Mesh* m_Mesh = nullptr;
    // The mesh's instance id: the world's destruction at shut-down may destroy the mesh first.
    int m_MeshID = 0;
    int m_ApplyCount = 0;
};
} // namespace TextRenderingPrivate

void RegisterClass_TextMesh();

template<class TransferFunction>
void TextRenderingPrivate::TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}
