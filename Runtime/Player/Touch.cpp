#include "Runtime/Player/Touch.h"

namespace
{
TouchSource* s_TouchSource = nullptr;
} // namespace

TouchSource* GetTouchSource()
{
    return s_TouchSource;
}

void SetTouchSource(TouchSource* source)
{
    s_TouchSource = source;
}
