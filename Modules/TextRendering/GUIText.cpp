#include "Modules/TextRendering/GUIText.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(TextRenderingPrivate::GUIText)
IMPLEMENT_OBJECT_SERIALIZE(TextRenderingPrivate::GUIText)

namespace TextRenderingPrivate
{
namespace
{
const unsigned kTextChannels = 13;

Vector3f PositionOf(const GUIElement& element)
{
    Velto::GameObject* gameObject = element.GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f ScaleOf(const GUIElement& element)
{
    Velto::GameObject* gameObject = element.GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}
} // namespace

GUIText::GUIText(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GUIText::Reset()
{
    Super::Reset();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

Font* GUIText::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetBuiltinFont();
}

void GUIText::SetFont(Font* font)
{
    m_Font = font;
}

Velto::Material* GUIText::GetMaterial() const
{
    Font* font = nullptr;
    Velto::Material* material = nullptr;
    GetFontAndMaterial(font, material);
    return material;
}

void GUIText::SetMaterial(Velto::Material* material)
{
    m_Material = material;
}

bool GUIText::GetFontAndMaterial(Font*& font, Velto::Material*& material) const
{
    font = m_Font;
    material = m_Material;
    if (font != nullptr && material == nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return true;
    Font* builtin = GetBuiltinFont();
    if (builtin == nullptr)
    {
        ErrorString("Couldn't load default font!");
        font = nullptr;
        material = nullptr;
        return false;
    }
    Velto::Material* builtinMaterial = builtin->GetMaterial();
    if (builtinMaterial == nullptr)
    {
        ErrorString("Couldn't load default font material!");
        font = nullptr;
        material = nullptr;
        return false;
    }
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtinMaterial;
    return true;
}

TextMeshGenerator* GUIText::GetTextMeshGenerator() const
{
    Font* font = GetFont();
    if (m_Text.empty() || font == nullptr)
        return nullptr;
    const UTF16String text(m_Text.c_str());
    return TextMeshGenerator::Get(text, font, static_cast<TextAnchor>(m_Anchor),
        static_cast<TextAlignment>(m_Alignment), 0.0f, m_TabSize, m_LineSpacing, m_RichText, m_PixelCorrect, m_Color,
        1.0f, m_FontSize, m_FontStyle);
}

Matrix4x4f GUIText::CalculateViewMatrix(const Rectf& cameraRect, TextMeshGenerator& generator) const
{
    const float w = generator.GetTextWidth();
    const float h = generator.GetTextHeight();
    Vector2f o = generator.GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    if (m_Alignment == 1)
        o.x += m_PixelCorrect ? std::floor(0.5f + w / 2.0f) : w / 2.0f;
    else if (m_Alignment == 2)
        o.x += w;
    const Vector3f p = PositionOf(*this);
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        view.SetTranslate(Vector3f(std::floor(m_PixelOffset.x + p.x * cameraRect.width + 0.5f),
            std::floor(m_PixelOffset.y + p.y * cameraRect.height + 0.5f), 0.0f));
        view.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        view.Translate(Vector3f(o.x, -o.y, 0.0f));
        return view;
    }
    Font* font = GetFont();
    const float pixelScale = font != nullptr ? font->GetPixelScale() : 1.0f;
    const Vector3f s = ScaleOf(*this);
    const float sx = pixelScale * 0.05f * s.x;
    const float sy = pixelScale * -0.05f * s.y;
    view.SetTranslate(Vector3f(p.x + sx * o.x, p.y - sy * o.y, 0.0f));
    view.Scale(Vector3f(sx, sy, 1.0f));
    return view;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Velto::Material* material = nullptr;
    if (!GetFontAndMaterial(font, material))
        return;
    TextMeshGenerator* generator = GetTextMeshGenerator();
    Mesh* mesh = generator != nullptr ? generator->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState matrices(device);
    if (m_PixelCorrect)
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
    else
    {
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
    }
    device.SetViewMatrix(CalculateViewMatrix(cameraRect, *generator));
    device.SetWorldMatrix(Matrix4x4f::identity);
    ShaderPassContext& context = GetSharedPassContext();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0))
            DrawUtil::DrawTextMeshRaw(*channels, *mesh, kTextChannels);
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    TextMeshGenerator* generator = GetTextMeshGenerator();
    if (generator == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    const float height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    const float w = generator->GetTextWidth();
    const float h = generator->GetTextHeight();
    const Vector2f o = generator->GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    const Vector3f p = PositionOf(*this);
    if (m_PixelCorrect)
        return Rectf(o.x + std::floor(m_PixelOffset.x + p.x * width + 0.5f),
            o.y + std::floor(m_PixelOffset.y + p.y * height + 0.5f) - h, w, h);
    Font* font = GetFont();
    const float pixelScale = font != nullptr ? font->GetPixelScale() : 1.0f;
    const Vector3f s = ScaleOf(*this);
    const float sx = pixelScale * 0.05f * s.x;
    const float sy = pixelScale * -0.05f * s.y;
    float y = (p.y - o.y * sy) * height;
    float extent = h * sy * height;
    if (extent < 0.0f)
    {
        y += extent;
        extent = -extent;
    }
    return Rectf((p.x + o.x * sx) * width, y, w * sx * width, extent);
}
} // namespace TextRenderingPrivate

void RegisterClass_GUIText()
{
    Object::RegisterInitializeClassCallback(
        kClassIDGUIText, &TextRenderingPrivate::GUIText::RegisterClass, nullptr, nullptr, nullptr);
}
