#include "Modules/TextRendering/TextRenderingScriptingClasses.h"

#include "Modules/TextRendering/Font.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
TextRenderingScriptingClasses* s_TextRenderingScriptingClasses = nullptr;
const char kTextAssembly[] = "VeltoEngine.dll";

void ClearTextRenderingScriptingClasses()
{
    VELTO_DELETE(s_TextRenderingScriptingClasses, kMemScriptManager);
    s_TextRenderingScriptingClasses = nullptr;
}
} // namespace

const TextRenderingScriptingClasses& GetTextRenderingScriptingClasses()
{
    if (s_TextRenderingScriptingClasses == nullptr)
    {
        s_TextRenderingScriptingClasses = VELTO_NEW(TextRenderingScriptingClasses, kMemScriptManager)();
        TextRenderingScriptingClasses& table = *s_TextRenderingScriptingClasses;
        table.characterInfo = OptionalType(kTextAssembly, "VeltoEngine", "CharacterInfo");
        table.invokeTextureRebuilt
            = RequireMethod(kTextAssembly, "VeltoEngine", "Font", "InvokeTextureRebuilt_Internal");
        table.textGenerator = OptionalType(kTextAssembly, "VeltoEngine", "TextGenerator");
        table.uiCharInfo = OptionalType(kTextAssembly, "VeltoEngine", "UICharInfo");
        table.uiLineInfo = OptionalType(kTextAssembly, "VeltoEngine", "UILineInfo");
        table.uiVertex = OptionalType(kTextAssembly, "VeltoEngine", "UIVertex");
        SetupModuleScriptingClasses(nullptr, &ClearTextRenderingScriptingClasses);
    }
    return *s_TextRenderingScriptingClasses;
}

namespace TextRenderingPrivate
{
void InvokeManagedTextureRebuilt(Font& font)
{
    MonoObject* wrapper = reinterpret_cast<MonoObject*>(font.GetCachedScriptingObject());
    if (wrapper == nullptr)
        return;
    const ScriptingMethodMono& method = GetTextRenderingScriptingClasses().invokeTextureRebuilt;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(wrapper);
    invocation.objectInstanceIDContextForException = font.GetInstanceID();
    invocation.Invoke();
}
} // namespace TextRenderingPrivate
