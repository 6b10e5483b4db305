#pragma once

#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

struct _MonoObject;
typedef struct _MonoObject MonoObject;
class Texture;

// What a control shows: a text, a tooltip and an image.
struct GUIContent
{
    UTF16String m_Text;
    UTF16String m_Tooltip;
    PPtr<Texture> m_Image;
};

// Fills content from a managed GUIContent: text and tooltip borrow the managed strings, the image
// is its native object's instance id. A null managed content warns and gives empty content.
void MonoGUIContentToNative(MonoObject* managedContent, GUIContent& content);
// The same into one shared content, valid until the next call.
GUIContent& MonoGUIContentToTempNative(MonoObject* managedContent);
// A second shared content, for calls that need two at once.
GUIContent& MonoGUIContentToTempNativeSecond(MonoObject* managedContent);
