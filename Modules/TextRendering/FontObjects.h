#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <string>

class Shader;

// The text module's log lines name the object they concern (mode 1 errors, 512 warnings).
#define TEXT_ERROR_OBJECT(message, object)                                                                             \
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError, TextRenderingPrivate::InstanceIDOf(object))
#define TEXT_WARNING_OBJECT(message, object)                                                                           \
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning, TextRenderingPrivate::InstanceIDOf(object))

namespace TextRenderingPrivate
{
class Font;

inline int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// A new object made by code: an instance id, reset and awoken as created from code.
template<class T>
T* CreateFontObject(int hideFlags = 0)
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    object->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (hideFlags != 0)
        object->SetHideFlags(hideFlags);
    return object;
}

// The built-in font "Arial.ttf" and its shader "Font.shader"; null when the resources lack them.
Font* GetBuiltinFont();
Shader* GetBuiltinFontShader();
// Tests stand a font of their own in for the built-in one (null gives the resource back).
void SetBuiltinFontForTests(Font* font);

// Whether dynamic font atlases are kept as CPU-side images (glyphs blitted into the texture's
// image, the image applied after each request) instead of written straight to the device. A
// platform setting beside the fonts: the device's capability record has no such entry.
bool GetDynamicFontTexturesOnCPU();
void SetDynamicFontTexturesOnCPU(bool onCPU);

// The scripting side installs what a rebuilt atlas tells the managed font.
typedef void (*FontTextureRebuiltCallback)(Font& font);
void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback);
} // namespace TextRenderingPrivate
