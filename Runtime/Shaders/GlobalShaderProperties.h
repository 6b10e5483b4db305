#pragma once

namespace RavidoDev
{
// Writes the device's built-in time and colour-space vectors: "_Time", "_SinTime", "_CosTime",
// "_PiTime", "velto_DeltaTime" and the "velto_ColorSpace..." values. A negative time stands for the
// time since the level loaded. Called before each camera renders and once at graphics start-up.
void UpdateGlobalShaderProperties(float time);
} // namespace RavidoDev
