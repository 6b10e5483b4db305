#include "Runtime/Camera/GUITexture.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"

IMPLEMENT_OBJECT_CLASS(GUITexture)
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void RegisterClass_GUITexture()
{
    Object::RegisterInitializeClassCallback(kClassIDGUITexture, &GUITexture::RegisterClass,
        &GUITexture::InitializeClass, nullptr, &GUITexture::CleanupClass);
}

void GUITexture::CleanupClass()
{
    CleanupGUITextureMaterial();
}

GUITexture::GUITexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Color(0.5f, 0.5f, 0.5f, 0.5f)
    , m_LeftBorder(0)
    , m_RightBorder(0)
    , m_TopBorder(0)
    , m_BottomBorder(0)
{
}

void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
}

void GUITexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

Rectf GUITexture::CalculateDrawBox(const Rectf& cameraRect)
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f s = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const Rectf& inset = m_PixelInset;
    const float left = inset.x + cameraRect.width * (p.x - s.x * 0.5f);
    const float right = inset.x + inset.width + cameraRect.width * (p.x + s.x * 0.5f);
    const float bottom = inset.y + cameraRect.height * (p.y - s.y * 0.5f);
    const float top = inset.y + inset.height + cameraRect.height * (p.y + s.y * 0.5f);
    return Rectf(left, bottom, right - left, top - bottom);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    if (GetTexture() == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState matrices(device);
    LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
    DrawGUITexture(CalculateDrawBox(cameraRect));
}

GUITexture::Grid GUITexture::CalculateGrid(const Rectf& box, int textureWidth, int textureHeight) const
{
    const float x0 = static_cast<float>(RoundfToInt(box.x));
    const float x1 = static_cast<float>(RoundfToInt(box.x + box.width));
    const float y0 = static_cast<float>(RoundfToInt(box.y));
    const float y1 = static_cast<float>(RoundfToInt(box.y + box.height));
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    Grid grid = { { x0, x0 + m_LeftBorder, x1 - m_RightBorder, x1 },
        { 0.0f, m_LeftBorder / width, 1.0f - m_RightBorder / width, 1.0f },
        { y0, static_cast<float>(static_cast<int>(y0 + m_BottomBorder)),
            static_cast<float>(static_cast<int>(y1 - m_TopBorder)), y1 },
        { 0.0f, m_BottomBorder / height, 1.0f - m_TopBorder / height, 1.0f } };
    return grid;
}

void GUITexture::DrawGUITexture(const Rectf& box)
{
    Velto::Material* material = GetGUITextureMaterial();
    Texture* texture = GetTexture();
    if (material == nullptr || texture == nullptr)
        return;
    ColorRGBA32 color;
    color.Set(m_Color);
    const Grid grid = CalculateGrid(box, texture->GetDataWidth(), texture->GetDataHeight());
    HandleGUITextureProps(material->GetWritableProperties(), texture);
    // Without borders the eight outer cells have no area: the middle one alone, as one quad, covers
    // the same pixels with the same texels without the driver setting up sixteen empty triangles.
    if (m_LeftBorder == 0 && m_RightBorder == 0 && m_TopBorder == 0 && m_BottomBorder == 0)
    {
        DrawGUIQuad(grid.columns[0], grid.columns[3], grid.rows[3], grid.rows[0], grid.us[0], grid.us[3], grid.vs[0],
            grid.vs[3], color, *material);
        return;
    }
    DrawGUIGrid(grid.columns, grid.us, grid.rows, grid.vs, color, *material);
}
