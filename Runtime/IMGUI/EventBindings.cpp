// The managed Event's calls: each reads or writes the native event its pointer field holds.
#include "EventBindings.gen.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Player/GUIEventManager.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<InputEvent> ScriptEvent;
} // namespace

void Event_CUSTOM_Init(ScriptEvent self, int displayIndex)
{
    self.SetPtr(VELTO_NEW(InputEvent, kMemEditorGui)(displayIndex));
}

void Event_CUSTOM_Cleanup(ScriptEvent self)
{
    InputEvent* event = self.GetPtr();
    if (event == nullptr)
        return;
    VELTO_DELETE(event, kMemEditorGui);
    self.SetPtr(nullptr);
}

void Event_CUSTOM_InitCopy(ScriptEvent self, ScriptEvent other)
{
    const InputEvent* source = other.GetReference();
    if (source != nullptr)
        self.SetPtr(VELTO_NEW(InputEvent, kMemEditorGui)(*source));
}

void Event_CUSTOM_InitPtr(ScriptEvent self, void* ptr)
{
    self.SetPtr(static_cast<InputEvent*>(ptr));
}

int Event_Get_Custom_PropType(ScriptEvent self)
{
    const InputEvent* event = self.GetReference();
    return event != nullptr ? IMGUI::GetEventType(GetSpecificGUIState(event->displayIndex), *event) : 0;
}

int Event_CUSTOM_GetTypeForControl(ScriptEvent self, int controlID)
{
    const InputEvent* event = self.GetReference();
    return event != nullptr ? IMGUI::GetEventTypeForControl(GetSpecificGUIState(event->displayIndex), *event, controlID)
                            : 0;
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition(ScriptEvent self, const Vector2fIcall& value)
{
    if (InputEvent* event = self.GetReference())
        event->mousePosition = Vector2f(value.x, value.y);
}

void Event_CUSTOM_Internal_GetMousePosition(ScriptEvent self, Vector2fIcall& value)
{
    value.x = value.y = 0.0f;
    if (const InputEvent* event = self.GetReference())
    {
        value.x = event->mousePosition.x;
        value.y = event->mousePosition.y;
    }
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta(ScriptEvent self, const Vector2fIcall& value)
{
    if (InputEvent* event = self.GetReference())
        event->delta = Vector2f(value.x, value.y);
}

void Event_CUSTOM_Internal_GetMouseDelta(ScriptEvent self, Vector2fIcall& value)
{
    value.x = value.y = 0.0f;
    if (const InputEvent* event = self.GetReference())
    {
        value.x = event->delta.x;
        value.y = event->delta.y;
    }
}

MonoString* Event_Get_Custom_PropCommandName(ScriptEvent self)
{
    const InputEvent* event = self.GetReference();
    if (event == nullptr)
        return nullptr;
    return scripting_string_new(event->commandName != nullptr ? event->commandName : "");
}

void Event_Set_Custom_PropCommandName(ScriptEvent self, const ICallString& value)
{
    InputEvent* event = self.GetReference();
    if (event == nullptr)
        return;
    if (value.IsNull())
        event->SetCommandName(nullptr);
    else
        event->SetCommandName(ICallStringToUTF8(value).c_str());
}

void Event_CUSTOM_Internal_SetNativeEvent(void* ptr)
{
    InputEvent* event = static_cast<InputEvent*>(ptr);
    if (event != nullptr)
        GetSpecificGUIState(event->displayIndex).Internal_SetManagedEvent(event);
}

void Event_CUSTOM_Use(ScriptEvent self)
{
    if (InputEvent* event = self.GetReference())
        event->type = InputEvent::kUsed;
}

bool Event_CUSTOM_PopEvent(ScriptEvent outEvent)
{
    InputEvent* event = outEvent.GetReference();
    return event != nullptr && GetGUIEventManager().PopEvent(*event);
}
