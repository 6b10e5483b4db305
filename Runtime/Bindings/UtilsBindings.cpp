// The class library's console writer.
#include "UtilsBindings.gen.h"

#include "Runtime/Mono/MonoRuntimeAdditions.h"

void VeltoLogWriter_CUSTOM_WriteStringToVeltoLog(const ICallString& text)
{
    mono_velto_write_to_velto_log(ScriptingStringOf(text));
}
