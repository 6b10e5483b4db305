#include "Runtime/Mono/MonoServices.h"

namespace
{
const char* NoPlugin(const char*, void**)
{
    return nullptr;
}
bool NothingVerifies(const std::string&)
{
    return false;
}
bool NoSignatureVerifies(const std::string&, const std::string&, bool)
{
    return false;
}
void NothingPending() { }

MonoServices s_Services = { &NoPlugin, &NothingVerifies, &NoSignatureVerifies, &NothingPending };
} // namespace

MonoServices& GetMonoServices()
{
    return s_Services;
}

void ResetMonoServices()
{
    s_Services = MonoServices { &NoPlugin, &NothingVerifies, &NoSignatureVerifies, &NothingPending };
}
