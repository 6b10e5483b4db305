#include "Runtime/Objects/Managers/ManagerLoadingProvider.h"

namespace
{
ManagerLoadingProvider* s_ManagerLoadingProvider = nullptr;
} // namespace

ManagerLoadingProvider* GetManagerLoadingProvider()
{
    return s_ManagerLoadingProvider;
}

void SetManagerLoadingProvider(ManagerLoadingProvider* provider)
{
    s_ManagerLoadingProvider = provider;
}
