// The internal calls of Canvas: each is the canvas property of the same name.
#include "UICanvasBindings.gen.h"

#include "Runtime/Bindings/PropertyBindingMacros.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Shaders/Material.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<UI::Canvas> ScriptCanvas;

void SetCanvasRenderMode(UI::Canvas& canvas, int mode)
{
    canvas.SetRenderMode(static_cast<UI::Canvas::RenderMode>(mode));
}

// Scripts see the grid size as an integer: only a stored fraction of 1 reads as 1.
int GridSizeAsInteger(const UI::Canvas& canvas)
{
    return static_cast<int>(canvas.GetSortingBucketNormalizedSize());
}
} // namespace

int Canvas_Get_Custom_PropRenderMode(ScriptCanvas self)
{
    UI::Canvas* canvas = self.GetReference();
    return canvas != nullptr ? canvas->GetRenderMode() : 0;
}
void Canvas_Set_Custom_PropRenderMode(ScriptCanvas self, int value)
{
    if (UI::Canvas* canvas = self.GetReference())
        SetCanvasRenderMode(*canvas, value);
}

VELTO_GETTER_CALL(Canvas, UI::Canvas, IsRootCanvas, bool, IsRootCanvas())

MonoObject* Canvas_Get_Custom_PropWorldCamera(ScriptCanvas self)
{
    UI::Canvas* canvas = self.GetReference();
    return canvas != nullptr ? Scripting::ScriptingWrapperFor(canvas->GetCamera()) : nullptr;
}
void Canvas_Set_Custom_PropWorldCamera(ScriptCanvas self, ReadOnlyScriptingObjectOfType<Camera> value)
{
    if (UI::Canvas* canvas = self.GetReference())
        canvas->SetCamera(value.GetPtr());
}

void Canvas_CUSTOM_INTERNAL_get_pixelRect(ScriptCanvas self, Rectf& value)
{
    if (UI::Canvas* canvas = self.GetReference())
        value = canvas->GetPixelRect();
}

VELTO_SCALAR_CALLS(Canvas, UI::Canvas, ScaleFactor, float, GetScaleFactor(), SetScaleFactor)
VELTO_SCALAR_CALLS(
    Canvas, UI::Canvas, ReferencePixelsPerUnit, float, GetReferencePixelsPerUnit(), SetReferencePixelsPerUnit)
VELTO_SCALAR_CALLS(Canvas, UI::Canvas, OverridePixelPerfect, bool, GetOverridePixelPerfect(), SetOverridePixelPerfect)
VELTO_SCALAR_CALLS(Canvas, UI::Canvas, PixelPerfect, bool, GetPixelPerfect(), SetPixelPerfect)
VELTO_SCALAR_CALLS(Canvas, UI::Canvas, PlaneDistance, float, GetPlaneDistance(), SetPlaneDistance)
VELTO_GETTER_CALL(Canvas, UI::Canvas, RenderOrder, int, GetRenderOrder())
VELTO_SCALAR_CALLS(Canvas, UI::Canvas, OverrideSorting, bool, GetOverrideSorting(), SetOverrideSorting)
VELTO_SCALAR_CALLS(Canvas, UI::Canvas, SortingOrder, int, GetSortingOrder(), SetSortingOrder)
VELTO_SCALAR_CALLS(Canvas, UI::Canvas, TargetDisplay, int, GetTargetDisplay(), SetTargetDisplay)

int Canvas_Get_Custom_PropSortingGridNormalizedSize(ScriptCanvas self)
{
    UI::Canvas* canvas = self.GetReference();
    return canvas != nullptr ? GridSizeAsInteger(*canvas) : 0;
}
void Canvas_Set_Custom_PropSortingGridNormalizedSize(ScriptCanvas self, int value)
{
    if (UI::Canvas* canvas = self.GetReference())
        canvas->SetSortingBucketNormalizedSize(static_cast<float>(value));
}

VELTO_SCALAR_CALLS(Canvas, UI::Canvas, SortingLayerID, int, GetSortingLayerID(), SetSortingLayerID)
VELTO_GETTER_CALL(Canvas, UI::Canvas, CachedSortingLayerValue, int, GetCachedSortingLayerValue())

MonoString* Canvas_Get_Custom_PropSortingLayerName(ScriptCanvas self)
{
    UI::Canvas* canvas = self.GetReference();
    return canvas != nullptr ? MonoStringNew(canvas->GetSortingLayerName().c_str()) : nullptr;
}
void Canvas_Set_Custom_PropSortingLayerName(ScriptCanvas self, const ICallString& value)
{
    if (UI::Canvas* canvas = self.GetReference())
        canvas->SetSortingLayerName(ICallStringToUTF8(value));
}

MonoObject* Canvas_CUSTOM_GetDefaultCanvasMaterial()
{
    return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial());
}

// Text draws with the same material as every other UI element.
MonoObject* Canvas_CUSTOM_GetDefaultCanvasTextMaterial()
{
    return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial());
}
