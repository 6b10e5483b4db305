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

void Canvas_Set_Custom_PropRenderMode(ScriptCanvas self, int value)
{
    if (UI::Canvas* canvas = self.GetReference())
        SetCanvasRenderMode(*canvas, value);
}

int Canvas_Get_Custom_PropSortingGridNormalizedSize(ScriptCanvas self)
{
    UI::Canvas* canvas = self.GetReference();
    return canvas != nullptr ? GridSizeAsInteger(*canvas) : 0;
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
