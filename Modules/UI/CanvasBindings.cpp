// The internal calls of Canvas: each is the canvas property of the same name.
#include "UICanvasBindings.gen.h"

#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Shaders/Material.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<UI::Canvas> ScriptCanvas;

// Scripts see the grid size as an integer: only a stored fraction of 1 reads as 1.
int GridSizeAsInteger(const UI::Canvas& canvas)
{
    return static_cast<int>(canvas.GetSortingBucketNormalizedSize());
}
} // namespace

int Canvas_Get_Custom_PropSortingGridNormalizedSize(ScriptCanvas self)
{
    UI::Canvas* canvas = self.GetReference();
    return canvas != nullptr ? GridSizeAsInteger(*canvas) : 0;
}
