// RectTransform: the layout rectangle of a user-interface transform. The setters store and dirty
// the rectangle only when the new pair differs from the stored one beyond the last bits.
#include "RectTransformBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<UI::RectTransform> RectTransformArg;

Vector2fIcall AsScriptingPair(const Vector2f& value)
{
    return Vector2fIcall { value.x, value.y };
}

void ReadPair(RectTransformArg self, Vector2fIcall& value, const Vector2f& (UI::RectTransform::*get)() const)
{
    if (UI::RectTransform* transform = self.GetReference())
        value = AsScriptingPair((transform->*get)());
}

void WritePair(RectTransformArg self, const Vector2fIcall& value, void (UI::RectTransform::*set)(const Vector2f&))
{
    if (UI::RectTransform* transform = self.GetReference())
        (transform->*set)(Vector2f(value.x, value.y));
}
} // namespace

void RectTransform_CUSTOM_INTERNAL_get_anchorMin(RectTransformArg self, Vector2fIcall& value)
{
    ReadPair(self, value, &UI::RectTransform::GetAnchorMin);
}
void RectTransform_CUSTOM_INTERNAL_set_anchorMin(RectTransformArg self, const Vector2fIcall& value)
{
    WritePair(self, value, &UI::RectTransform::SetAnchorMin);
}
void RectTransform_CUSTOM_INTERNAL_get_anchorMax(RectTransformArg self, Vector2fIcall& value)
{
    ReadPair(self, value, &UI::RectTransform::GetAnchorMax);
}
void RectTransform_CUSTOM_INTERNAL_set_anchorMax(RectTransformArg self, const Vector2fIcall& value)
{
    WritePair(self, value, &UI::RectTransform::SetAnchorMax);
}
void RectTransform_CUSTOM_INTERNAL_get_anchoredPosition(RectTransformArg self, Vector2fIcall& value)
{
    ReadPair(self, value, &UI::RectTransform::GetAnchoredPosition);
}
void RectTransform_CUSTOM_INTERNAL_set_anchoredPosition(RectTransformArg self, const Vector2fIcall& value)
{
    WritePair(self, value, &UI::RectTransform::SetAnchoredPosition);
}
void RectTransform_CUSTOM_INTERNAL_get_sizeDelta(RectTransformArg self, Vector2fIcall& value)
{
    ReadPair(self, value, &UI::RectTransform::GetSizeDelta);
}
void RectTransform_CUSTOM_INTERNAL_set_sizeDelta(RectTransformArg self, const Vector2fIcall& value)
{
    WritePair(self, value, &UI::RectTransform::SetSizeDelta);
}
void RectTransform_CUSTOM_INTERNAL_get_pivot(RectTransformArg self, Vector2fIcall& value)
{
    ReadPair(self, value, &UI::RectTransform::GetPivot);
}
void RectTransform_CUSTOM_INTERNAL_set_pivot(RectTransformArg self, const Vector2fIcall& value)
{
    WritePair(self, value, &UI::RectTransform::SetPivot);
}
