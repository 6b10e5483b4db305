// Gradient and RectOffset: managed shells whose first field owns a native value (a colour
// gradient scripts edit and evaluate; four integer edge offsets and the rectangles they grow and
// shrink); and the rest of the offsets' group, the screen-space GUI components.
#include "GUIElementBindings.gen.h"
#include "GradientBindings.gen.h"

#include "Runtime/Bindings/MirroredShellCalls.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/Texture.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<GradientNEW> ScriptGradient;
typedef ScriptingObjectWithIntPtrField<RectOffset> ScriptRectOffset;

// The keys of a managed key array (whose layout is the native key's), or null with the error
// logged when the array is missing or longer than a gradient holds.
template<class Key>
const Key* GradientKeysOf(MonoArray* keys, int& count, const char* missing, const char* kind)
{
    if (keys == nullptr)
    {
        ErrorString(missing);
        return nullptr;
    }
    count = static_cast<int>(scripting_array_length(keys));
    if (count > GradientNEW::kMaxKeys)
    {
        ErrorStringMsg("Max number of %s keys is %d (given %d)", kind, static_cast<int>(GradientNEW::kMaxKeys), count);
        return nullptr;
    }
    return Scripting::GetScriptingArrayStart<Key>(keys);
}

const GradientNEW::ColorKey* ScriptColorKeys(MonoArray* keys, int& count)
{
    return GradientKeysOf<GradientNEW::ColorKey>(keys, count, "SetKeys: Invalid input ColorKey array", "color");
}

const GradientNEW::AlphaKey* ScriptAlphaKeys(MonoArray* keys, int& count)
{
    return GradientKeysOf<GradientNEW::AlphaKey>(keys, count, "SetKeys: Invalid input AlphaKey array", "alpha");
}

float GradientKeyTime(std::uint16_t stored)
{
    return stored / 65535.0f;
}
} // namespace

void Gradient_CUSTOM_Init(ScriptGradient self)
{
    InitMirroredShell(self);
}

void Gradient_CUSTOM_Cleanup(ScriptGradient self)
{
    CleanupMirroredShell(self);
}

void Gradient_CUSTOM_INTERNAL_CALL_Evaluate(ScriptGradient self, float time, ColorRGBAf& value)
{
    GradientNEW* gradient = self.GetReference();
    if (gradient == nullptr)
        return;
    const ColorRGBA32 color = gradient->Evaluate(Clamp01(time));
    value = ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

MonoArray* Gradient_Get_Custom_PropColorKeys(ScriptGradient self)
{
    GradientNEW* gradient = self.GetReference();
    if (gradient == nullptr)
        return nullptr;
    GradientNEW::ColorKey keys[GradientNEW::kMaxKeys] = {};
    const int count = gradient->m_NumColorKeys;
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA32& stored = gradient->m_Keys[i];
        // A colour key's alpha belongs to the alpha keys; it reads as opaque.
        keys[i].color = ColorRGBAf(stored.r / 255.0f, stored.g / 255.0f, stored.b / 255.0f, 1.0f);
        keys[i].time = GradientKeyTime(gradient->m_ColorTimes[i]);
    }
    return CreateScriptingArray(keys, count, GetCoreScriptingClasses().gradientColorKey);
}

void Gradient_Set_Custom_PropColorKeys(ScriptGradient self, MonoArray* value)
{
    GradientNEW* gradient = self.GetReference();
    int count = 0;
    const GradientNEW::ColorKey* keys = gradient != nullptr ? ScriptColorKeys(value, count) : nullptr;
    if (keys != nullptr)
        gradient->SetColorKeys(keys, count);
}

MonoArray* Gradient_Get_Custom_PropAlphaKeys(ScriptGradient self)
{
    GradientNEW* gradient = self.GetReference();
    if (gradient == nullptr)
        return nullptr;
    GradientNEW::AlphaKey keys[GradientNEW::kMaxKeys] = {};
    const int count = gradient->m_NumAlphaKeys;
    for (int i = 0; i < count; ++i)
    {
        keys[i].alpha = gradient->m_Keys[i].a / 255.0f;
        keys[i].time = GradientKeyTime(gradient->m_AlphaTimes[i]);
    }
    return CreateScriptingArray(keys, count, GetCoreScriptingClasses().gradientAlphaKey);
}

void Gradient_Set_Custom_PropAlphaKeys(ScriptGradient self, MonoArray* value)
{
    GradientNEW* gradient = self.GetReference();
    int count = 0;
    const GradientNEW::AlphaKey* keys = gradient != nullptr ? ScriptAlphaKeys(value, count) : nullptr;
    if (keys != nullptr)
        gradient->SetAlphaKeys(keys, count);
}

void Gradient_CUSTOM_SetKeys(ScriptGradient self, MonoArray* colorKeys, MonoArray* alphaKeys)
{
    GradientNEW* gradient = self.GetReference();
    if (gradient == nullptr)
        return;
    int colorCount = 0;
    const GradientNEW::ColorKey* colors = ScriptColorKeys(colorKeys, colorCount);
    if (colors == nullptr)
        return;
    int alphaCount = 0;
    const GradientNEW::AlphaKey* alphas = ScriptAlphaKeys(alphaKeys, alphaCount);
    if (alphas != nullptr)
        gradient->SetKeys(colors, colorCount, alphas, alphaCount);
}

// ---- RectOffset ----

namespace
{
// The record's field read; 0, with "GetRef" pending, without one.
int ReadOffset(const ScriptRectOffset& self, int RectOffset::*field)
{
    RectOffset* offset = self.GetReference();
    return offset != nullptr ? offset->*field : 0;
}

// The rectangle moved and resized by the offsets scaled by sign: 1 grows it, -1 shrinks it.
void OffsetRect(const ScriptRectOffset& self, const Rectf& rect, float sign, Rectf& value)
{
    RectOffset* offset = self.GetReference();
    if (offset == nullptr)
        return;
    const float left = sign * static_cast<float>(offset->m_Left), right = sign * static_cast<float>(offset->m_Right);
    const float top = sign * static_cast<float>(offset->m_Top), bottom = sign * static_cast<float>(offset->m_Bottom);
    value = Rectf(rect.x - left, rect.y - top, rect.width + left + right, rect.height + top + bottom);
}
} // namespace

void RectOffset_CUSTOM_Init(ScriptRectOffset self)
{
    InitMirroredShell(self);
}

void RectOffset_CUSTOM_Cleanup(ScriptRectOffset self)
{
    CleanupMirroredShell(self);
}

// 32-bit sums that wrap rather than overflow.
int RectOffset_Get_Custom_PropHorizontal(ScriptRectOffset self)
{
    return static_cast<int>(static_cast<uint32_t>(ReadOffset(self, &RectOffset::m_Left))
        + static_cast<uint32_t>(ReadOffset(self, &RectOffset::m_Right)));
}

int RectOffset_Get_Custom_PropVertical(ScriptRectOffset self)
{
    return static_cast<int>(static_cast<uint32_t>(ReadOffset(self, &RectOffset::m_Top))
        + static_cast<uint32_t>(ReadOffset(self, &RectOffset::m_Bottom)));
}

void RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptRectOffset self, const Rectf& rect, Rectf& value)
{
    OffsetRect(self, rect, 1.0f, value);
}

// A width or height may become negative.
void RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptRectOffset self, const Rectf& rect, Rectf& value)
{
    OffsetRect(self, rect, -1.0f, value);
}

// ---- GUIElement, GUITexture and GUILayer ----

namespace
{
// What a GUI element is placed in: the camera's pixel rectangle, or without a camera the screen's
// rectangle at the origin.
Rectf GetCameraOrWindowRect(const Camera* camera)
{
    if (camera != nullptr)
        return camera->GetCameraRect(false);
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr
        ? Rectf(0.0f, 0.0f, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()))
        : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

bool GUIElement_CUSTOM_INTERNAL_CALL_HitTest(ReadOnlyScriptingObjectOfType<GUIElement> self,
    const Vector3f& screenPosition, ReadOnlyScriptingObjectOfType<Camera> camera)
{
    GUIElement* element = self.GetReference();
    return element != nullptr
        && element->HitTest(Vector2f(screenPosition.x, screenPosition.y), GetCameraOrWindowRect(camera.GetPtr()));
}

void GUIElement_CUSTOM_INTERNAL_CALL_GetScreenRect(
    ReadOnlyScriptingObjectOfType<GUIElement> self, ReadOnlyScriptingObjectOfType<Camera> camera, Rectf& value)
{
    if (GUIElement* element = self.GetReference())
        value = element->GetScreenRect(GetCameraOrWindowRect(camera.GetPtr()));
}

// A new offset object of its own: changing it later leaves the texture's borders alone.
MonoObject* GUITexture_Get_Custom_PropBorder(ReadOnlyScriptingObjectOfType<GUITexture> self)
{
    GUITexture* texture = self.GetReference();
    MonoClass* klass = GetCoreScriptingClasses().rectOffset;
    MonoObject* managed = texture != nullptr && klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (managed == nullptr)
        return nullptr;
    const ScriptRectOffset offset(managed);
    RectOffset* record = InitMirroredShell(offset);
    record->m_Left = texture->GetLeftBorder();
    record->m_Right = texture->GetRightBorder();
    record->m_Top = texture->GetTopBorder();
    record->m_Bottom = texture->GetBottomBorder();
    return managed;
}

void GUITexture_Set_Custom_PropBorder(ReadOnlyScriptingObjectOfType<GUITexture> self, ScriptRectOffset value)
{
    GUITexture* texture = self.GetReference();
    RectOffset* offset = texture != nullptr ? value.GetReference() : nullptr;
    if (offset != nullptr)
        texture->SetBorders(offset->m_Left, offset->m_Right, offset->m_Top, offset->m_Bottom);
}

MonoObject* GUILayer_CUSTOM_INTERNAL_CALL_HitTest(
    ReadOnlyScriptingObjectOfType<GUILayer> self, const Vector3f& screenPosition)
{
    GUILayer* layer = self.GetReference();
    return layer != nullptr
        ? Scripting::ScriptingWrapperFor(layer->HitTest(Vector2f(screenPosition.x, screenPosition.y)))
        : nullptr;
}
