#include "Runtime/Mono/ScriptingWebMessageReceiver.h"

#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Player/WebMessage.h"
#include "Runtime/Player/WebScripting.h"

namespace
{
MonoObject* ToManaged(const VariantValue& value)
{
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    switch (value.type)
    {
    case VariantValue::kInt:
    {
        int32_t number = value.intValue;
        return scripting_value_box(common.int32, &number);
    }
    case VariantValue::kFloat:
    {
        float number = value.floatValue;
        return scripting_value_box(common.single, &number);
    }
    case VariantValue::kString:
        return reinterpret_cast<MonoObject*>(scripting_string_new(value.stringValue.c_str()));
    default:
        return nullptr; // nothing, or an array, which no script method on this platform takes
    }
}

class ScriptingWebMessageReceiver : public WebMessageReceiver
{
public:
    bool SendMessage(Velto::GameObject& object, const char* methodName, const VariantValue& argument) override
    {
        return Scripting::SendScriptingMessage(object, methodName, ToManaged(argument));
    }
};

ScriptingWebMessageReceiver s_Receiver;
} // namespace

WebMessageReceiver& GetScriptingWebMessageReceiver()
{
    return s_Receiver;
}
