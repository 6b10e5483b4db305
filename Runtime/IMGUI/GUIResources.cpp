#include "Runtime/IMGUI/GUIResources.h"

#include "Modules/TextRendering/Font.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
const int kGUIClipTextureSize = 16;
const int kGUIClipFilterPoint = 0;
const int kGUIClipWrapClamp = 1;

// Only the game skin (mode 0) is ever filled.
PPtr<MonoBehaviour> s_BuiltinSkins[1];
PPtr<TextRendering::Font> s_DefaultFont;
PPtr<TextRendering::Font> s_BuiltinFont;
PPtr<Texture2D> s_ClipTexture;
PPtr<Velto::Material> s_BlendMaterial;
PPtr<Velto::Material> s_BlitMaterial;
PPtr<Velto::Material> s_TextMaterial;

TextRendering::Font* LoadBuiltinGUIFont()
{
    return dynamic_cast<TextRendering::Font*>(GetBuiltinResourceManager().GetResource(kClassIDFont, "Arial.ttf"));
}

Velto::Material* GUIMaterialFromBuiltinShader(PPtr<Velto::Material>& slot, const char* shaderName)
{
    if (Velto::Material* material = slot)
        return material;
    Shader* shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(kClassIDShader, shaderName));
    if (shader == nullptr)
        return nullptr;
    Velto::Material* material = Velto::Material::CreateMaterial(shader, kCameraLayerHideAndDontSave);
    slot = PPtr<Velto::Material>(material);
    return material;
}
} // namespace

MonoBehaviour* GetBuiltinSkin(int skinMode)
{
    if (s_BuiltinSkins[0].Resolve() == nullptr)
    {
        // The skin's layout comes from its script: the behaviour reads its fields only when the
        // script is loaded before it.
        GetBuiltinResourceManager().GetResource(kClassIDMonoScript, "GUISkin");
        Object* skin = GetBuiltinResourceManager().GetResource(kClassIDMonoBehaviour, "GameSkin/GameSkin.guiskin");
        s_BuiltinSkins[0] = PPtr<MonoBehaviour>(skin != nullptr ? skin->GetInstanceID() : 0);
    }
    return skinMode == 0 ? s_BuiltinSkins[0].Resolve() : nullptr;
}

MonoBehaviour* GetDefaultSkin(int)
{
    return GetBuiltinSkin(0);
}

void GUIStyle::SetDefaultFont(TextRendering::Font* font)
{
    s_DefaultFont = PPtr<TextRendering::Font>(font != nullptr ? font->GetInstanceID() : 0);
}

TextRendering::Font* GUIStyle::GetDefaultFont()
{
    if (s_DefaultFont.Resolve() == nullptr)
        SetDefaultFont(LoadBuiltinGUIFont());
    return s_DefaultFont.Resolve();
}

TextRendering::Font* GUIStyle::GetBuiltinFont()
{
    if (s_BuiltinFont.Resolve() == nullptr)
    {
        TextRendering::Font* font = LoadBuiltinGUIFont();
        s_BuiltinFont = PPtr<TextRendering::Font>(font != nullptr ? font->GetInstanceID() : 0);
        if (font == nullptr)
            DebugStringToFile("Couldn't load default font or font material!", 0, __FILE__, __LINE__, kLogModeLog);
    }
    return s_BuiltinFont.Resolve();
}

Texture* GUIStyle::GetClipTexture()
{
    return s_ClipTexture.Resolve();
}

void InitializeGUIClipTexture()
{
    if (s_ClipTexture.Resolve() != nullptr)
        return;
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(kCameraLayerHideAndDontSave);
    texture->SetName("VeltoGUIClip");
    if (texture->InitTexture(kGUIClipTextureSize, kGUIClipTextureSize, kTexFormatAlpha8, 0, 1, -1, 0))
    {
        uint8_t* pixels = texture->GetWritableImageData(0);
        for (int y = 0; y < kGUIClipTextureSize; ++y)
            for (int x = 0; x < kGUIClipTextureSize; ++x)
            {
                const bool inside = x > 0 && x < kGUIClipTextureSize - 1 && y > 0 && y < kGUIClipTextureSize - 1;
                pixels[y * kGUIClipTextureSize + x] = inside ? 255 : 0;
            }
        texture->SetFilterMode(kGUIClipFilterPoint);
        texture->SetWrapMode(kGUIClipWrapClamp);
        texture->UpdateImageDataDontTouchMipmap();
    }
    s_ClipTexture = PPtr<Texture2D>(texture);
    GetSharedPassContext().properties.SetTexture(RavidoDev::FastPropertyName("_GUIClipTexture"), texture);
}

void CleanupGUIResources()
{
    if (Texture2D* texture = s_ClipTexture.Resolve())
    {
        GetSharedPassContext().properties.SetTexture(RavidoDev::FastPropertyName("_GUIClipTexture"), nullptr);
        DestroySingleObject(texture);
    }
    for (PPtr<Velto::Material>* material : { &s_BlendMaterial, &s_BlitMaterial, &s_TextMaterial })
    {
        if (Velto::Material* made = material->Resolve())
            DestroySingleObject(made);
        *material = PPtr<Velto::Material>();
    }
    s_ClipTexture = PPtr<Texture2D>();
    s_BuiltinSkins[0] = PPtr<MonoBehaviour>();
    s_DefaultFont = PPtr<TextRendering::Font>();
    s_BuiltinFont = PPtr<TextRendering::Font>();
}

Velto::Material* GetGUIBlendMaterial()
{
    Velto::Material* material = GUIMaterialFromBuiltinShader(s_BlendMaterial, "Internal-GUITextureClip.shader");
    InitializeGUIClipTexture();
    return material;
}

Velto::Material* GetGUIBlitMaterial()
{
    Velto::Material* material = GUIMaterialFromBuiltinShader(s_BlitMaterial, "Internal-GUITextureBlit.shader");
    InitializeGUIClipTexture();
    return material;
}

Velto::Material* GetGUITextMaterial()
{
    Velto::Material* material = GUIMaterialFromBuiltinShader(s_TextMaterial, "Internal-GUITextureClipText.shader");
    InitializeGUIClipTexture();
    return material;
}
