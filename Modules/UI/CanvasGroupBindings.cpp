// The internal calls of CanvasGroup: the stored fields and the group's own setters.
#include "CanvasGroupBindings.gen.h"

#include "Runtime/Bindings/PropertyBindingMacros.h"

VELTO_SCALAR_CALLS(CanvasGroup, UI::CanvasGroup, Alpha, float, GetAlpha(), SetAlpha)
VELTO_SCALAR_CALLS(CanvasGroup, UI::CanvasGroup, Interactable, bool, GetInteractable(), SetInteractable)
VELTO_SCALAR_CALLS(CanvasGroup, UI::CanvasGroup, BlocksRaycasts, bool, GetBlocksRaycasts(), SetBlocksRaycasts)
VELTO_SCALAR_CALLS(
    CanvasGroup, UI::CanvasGroup, IgnoreParentGroups, bool, GetIgnoreParentGroups(), SetIgnoreParentGroups)
