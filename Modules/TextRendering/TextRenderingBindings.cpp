// The internal calls of TextMesh, GUIText and Font.
#include "TextRenderingBindings.gen.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextRenderingScriptingClasses.h"
#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Shaders/Material.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::GUIText;
using TextRenderingPrivate::TextMesh;

namespace
{
typedef ReadOnlyScriptingObjectOfType<TextMesh> ScriptTextMesh;
typedef ReadOnlyScriptingObjectOfType<GUIText> ScriptGUIText;
typedef ReadOnlyScriptingObjectOfType<Font> ScriptFont;

// Colours travel as four floats and are kept as bytes.
ColorRGBAf ColorOf(ColorRGBA32 color)
{
    return ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

ColorRGBA32 BytesOf(const ColorRGBAf& color)
{
    ColorRGBA32 bytes;
    bytes.Set(color);
    return bytes;
}
} // namespace

// TextMesh: its setters regenerate only on a change.
void TextMesh_CUSTOM_INTERNAL_get_color(ScriptTextMesh self, ColorRGBAf& value)
{
    if (TextMesh* text = self.GetReference())
        value = ColorOf(text->GetColor());
}
void TextMesh_CUSTOM_INTERNAL_set_color(ScriptTextMesh self, const ColorRGBAf& value)
{
    if (TextMesh* text = self.GetReference())
        text->SetColor(BytesOf(value));
}

// GUIText: the fields as they are, without a change check.
MonoString* GUIText_Get_Custom_PropText(ScriptGUIText self)
{
    GUIText* text = self.GetReference();
    return text != nullptr ? MonoStringNew(text->m_Text) : nullptr;
}
void GUIText_Set_Custom_PropText(ScriptGUIText self, const ICallString& value)
{
    if (GUIText* text = self.GetReference())
        text->m_Text = ICallStringToUTF8(value);
}
MonoObject* GUIText_Get_Custom_PropMaterial(ScriptGUIText self)
{
    GUIText* text = self.GetReference();
    if (text == nullptr)
        return nullptr;
    Velto::Material* material = text->m_Material;
    if (material == nullptr)
        material = dynamic_pptr_cast<Velto::Material>(
            GetBuiltinResourceManager().GetResource(kClassIDMaterial, "Arial.ttf"));
    Velto::Material* instance = Velto::Material::GetInstantiatedMaterial(material, text, false);
    if (instance != text->GetMaterial())
        text->SetMaterial(instance);
    return Scripting::ScriptingWrapperFor(instance);
}
void GUIText_CUSTOM_Internal_GetPixelOffset(ScriptGUIText self, Vector2fIcall& output)
{
    if (GUIText* text = self.GetReference())
        output = Vector2fIcall { text->m_PixelOffset.x, text->m_PixelOffset.y };
}
void GUIText_CUSTOM_INTERNAL_CALL_Internal_SetPixelOffset(ScriptGUIText self, const Vector2fIcall& p)
{
    if (GUIText* text = self.GetReference())
        text->m_PixelOffset = Vector2f(p.x, p.y);
}
void GUIText_CUSTOM_INTERNAL_get_color(ScriptGUIText self, ColorRGBAf& value)
{
    if (GUIText* text = self.GetReference())
        value = ColorOf(text->m_Color);
}
void GUIText_CUSTOM_INTERNAL_set_color(ScriptGUIText self, const ColorRGBAf& value)
{
    if (GUIText* text = self.GetReference())
        text->m_Color = BytesOf(value);
}

// Font.
MonoArray* Font_CUSTOM_GetOSInstalledFontNames()
{
    std::vector<std::string> names;
    Font::GetOSFontNames(names);
    return StringVectorToScripting(names);
}
void Font_CUSTOM_Internal_CreateFont(ScriptingObjectOfType<Font> self, const ICallString& name)
{
    Font* font = VELTO_NEW(Font, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(font);
    font->Reset();
    font->SetName(ICallStringToUTF8(name).c_str());
    Scripting::ConnectScriptingWrapperToObject(self.GetScriptingObject(), font);
}
void Font_CUSTOM_Internal_CreateDynamicFont(ScriptingObjectOfType<Font> self, MonoArray* names, int size)
{
    std::vector<std::string> list;
    StringScriptingToVector(names, list);
    Font* font = Font::CreateDynamicFont(list, size);
    Scripting::ConnectScriptingWrapperToObject(self.GetScriptingObject(), font);
}
MonoObject* Font_Get_Custom_PropMaterial(ScriptFont self)
{
    Font* font = self.GetReference();
    return font != nullptr ? Scripting::ScriptingWrapperFor(static_cast<Velto::Material*>(font->GetMaterial()))
                           : nullptr;
}
MonoArray* Font_Get_Custom_PropFontNames(ScriptFont self)
{
    Font* font = self.GetReference();
    return StringVectorToScripting(font != nullptr ? font->GetFontNames() : std::vector<std::string>());
}
void Font_Set_Custom_PropFontNames(ScriptFont self, MonoArray* value)
{
    Font* font = self.GetReference();
    if (font == nullptr)
        return;
    std::vector<std::string> names;
    StringScriptingToVector(value, names);
    font->SetFontNames(names);
}
MonoArray* Font_Get_Custom_PropCharacterInfo(ScriptFont self)
{
    Font* font = self.GetReference();
    MonoClass* klass = GetTextRenderingScriptingClasses().characterInfo;
    if (font == nullptr || klass == nullptr)
        return nullptr;
    std::vector<ScriptingCharacterInfo> records;
    records.reserve(font->GetCharacterInfos().size());
    for (const Font::CharacterInfo& info : font->GetCharacterInfos())
        records.push_back(ScriptingCharacterInfo { static_cast<int32_t>(info.index), info.uv, info.vert, info.advance,
            info.size, static_cast<int32_t>(info.style), info.flipped });
    return VectorToScriptingStructArray(records, klass);
}
void Font_Set_Custom_PropCharacterInfo(ScriptFont self, MonoArray* value)
{
    Font* font = self.GetReference();
    if (font == nullptr)
        return;
    const ScriptingCharacterInfo* records = ScriptingArrayElements<ScriptingCharacterInfo>(value);
    const int count = ScriptingArrayCount(value);
    Font::CharacterInfos& infos = font->GetCharacterInfos();
    infos.assign(static_cast<size_t>(count), Font::CharacterInfo());
    for (int i = 0; i < count; ++i)
    {
        Font::CharacterInfo& info = infos[static_cast<size_t>(i)];
        info.index = static_cast<unsigned>(records[i].index);
        info.uv = records[i].uv;
        info.vert = records[i].vert;
        info.advance = records[i].advance;
        info.size = records[i].size;
        info.style = static_cast<unsigned>(records[i].style);
        info.flipped = records[i].flipped;
    }
    font->CacheRects();
}
void Font_CUSTOM_RequestCharactersInTexture(ScriptFont self, const ICallString& characters, int size, int style)
{
    Font* font = self.GetReference();
    if (font == nullptr)
        return;
    const UTF16String text(ICallStringToUTF8(characters).c_str());
    font->CacheFontForText(text.GetText(), text.GetLength(), size, 1.0f, static_cast<unsigned>(style));
}
bool Font_CUSTOM_GetCharacterInfo(ScriptFont self, uint16_t ch, ScriptingCharacterInfo& info, int size, int style)
{
    Font* font = self.GetReference();
    const unsigned fontStyle = static_cast<unsigned>(style);
    if (font == nullptr || !font->HasCharacterInTexture(ch, size, fontStyle))
        return false;
    info.index = ch;
    info.size = size;
    info.style = style;
    font->GetCharacterRenderInfo(ch, size, fontStyle, info.vert, info.uv, info.flipped);
    info.advance = font->GetCharacterAdvance(ch, size, fontStyle);
    return true;
}
