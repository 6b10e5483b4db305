#include "Modules/TextRendering/TextMesh.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

IMPLEMENT_OBJECT_CLASS(TextRenderingPrivate::TextMesh)
IMPLEMENT_OBJECT_SERIALIZE(TextRenderingPrivate::TextMesh)

namespace TextRenderingPrivate
{
namespace
{
void OnTextMeshDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

MeshRenderer* MeshRendererOf(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<MeshRenderer*>(gameObject->QueryComponentImplementation(kClassIDMeshRenderer));
}
} // namespace

void ApplyToMeshes()
{
    TextMeshGenerator::Flush();
    dynamic_array<Object*> meshes(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDTextMesh, meshes);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

TextMesh::TextMesh(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void TextMesh::Reset()
{
    Super::Reset();
    m_Anchor = 0;
    m_Alignment = 0;
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDTextMesh, kDidAddComponent, &OnTextMeshDidAddComponent, kClassIDComponent);
}

void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (GetGameObjectPtr() != nullptr && IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

void TextMesh::MainThreadCleanup()
{
    // Only a mesh that still exists: one the world's destruction took first is not freed again.
    if (m_Mesh != nullptr && Object::IDToPointer(m_MeshID) == m_Mesh)
        DestroySingleObject(m_Mesh);
    m_Mesh = nullptr;
    Super::MainThreadCleanup();
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetBuiltinFont();
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = CreateFontObject<Mesh>(61);
        m_MeshID = m_Mesh->GetInstanceID();
    }
    return m_Mesh;
}

void TextMesh::ApplyToMesh()
{
    ++m_ApplyCount;
    Mesh* mesh = GetMesh();
    const UTF16String text(m_Text.c_str());
    Font* font = GetFont();
    TextMeshGenerator* generator
        = TextMeshGenerator::Get(text, font, static_cast<TextAnchor>(m_Anchor), static_cast<TextAlignment>(m_Alignment),
            0.0f, m_TabSize, m_LineSpacing, m_RichText, false, m_Color, 1.0f, m_FontSize, m_FontStyle);
    const float w = generator->GetTextWidth();
    const float h = generator->GetTextHeight();
    float ox = 0.0f;
    float oy = 0.0f;
    if (m_Anchor >= 0 && m_Anchor <= 8)
    {
        const int column = m_Anchor % 3;
        const int row = m_Anchor / 3;
        ox = generator->Roundf(column == 0 ? 0.0f : column == 1 ? -w / 2.0f : -w);
        oy = generator->Roundf(row == 0 ? 0.0f : row == 1 ? h / 2.0f : h);
    }
    if (m_Alignment == 1)
        ox += w / 2.0f;
    else if (m_Alignment == 2)
        ox += w;
    const float s = m_CharacterSize * (font != nullptr ? font->GetPixelScale() : 1.0f);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(s * ox, s * oy, m_OffsetZ));
    matrix.Scale(Vector3f(s, -s, s));
    if (Mesh* source = generator->GetMesh())
    {
        mesh->CopyTransformed(*source, matrix);
        AABB bounds;
        TransformAABB(source->GetBounds(), matrix, bounds);
        mesh->SetBounds(bounds);
    }
    if (MeshRenderer* renderer = MeshRendererOf(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::SetupMeshRenderer()
{
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return;
    MeshRenderer* renderer = MeshRendererOf(*this);
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
    if (renderer->GetMaterialCount() > 0 && renderer->GetMaterial(0).GetInstanceID() == 0)
        if (Font* font = GetFont())
            renderer->SetMaterial(font->GetMaterial(), 0);
}

#define TEXT_MESH_SETTER(Name, Type, field)                                                                            \
    void TextMesh::Set##Name(Type value)                                                                               \
    {                                                                                                                  \
        if (field == value)                                                                                            \
            return;                                                                                                    \
        field = value;                                                                                                 \
        ApplyToMesh();                                                                                                 \
    }
TEXT_MESH_SETTER(Text, const std::string&, m_Text)
TEXT_MESH_SETTER(RichText, bool, m_RichText)
TEXT_MESH_SETTER(TabSize, float, m_TabSize)
TEXT_MESH_SETTER(LineSpacing, float, m_LineSpacing)
TEXT_MESH_SETTER(CharacterSize, float, m_CharacterSize)
TEXT_MESH_SETTER(Anchor, short, m_Anchor)
TEXT_MESH_SETTER(OffsetZ, float, m_OffsetZ)
TEXT_MESH_SETTER(Alignment, short, m_Alignment)
TEXT_MESH_SETTER(FontStyle, int, m_FontStyle)
TEXT_MESH_SETTER(FontSize, int, m_FontSize)
#undef TEXT_MESH_SETTER

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (m_Color == color)
        return;
    m_Color = color;
    ApplyToMesh();
}

void TextMesh::SetFont(PPtr<Font> font)
{
    if (m_Font.GetInstanceID() == font.GetInstanceID())
        return;
    m_Font = font;
    ApplyToMesh();
}
} // namespace TextRenderingPrivate

void RegisterClass_TextMesh()
{
    Object::RegisterInitializeClassCallback(kClassIDTextMesh, &TextRenderingPrivate::TextMesh::RegisterClass,
        &TextRenderingPrivate::TextMesh::InitializeClass, nullptr, &TextRenderingPrivate::TextMesh::CleanupClass);
}
