// The managed GUISettings calls.
#include "GUISkinBindings.gen.h"

namespace
{
// Cursor blinks per second of text fields.
const float kCursorFlashSpeed = 2.0f;
} // namespace

float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed()
{
    return kCursorFlashSpeed;
}
