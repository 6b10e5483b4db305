#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

class ProceduralMaterial;

// Whether the named input of the material is shown, by its visibleIf expression over the other
// inputs' values (for instance input["size"].x > 2 && !input.locked). An empty expression, an
// unknown input and every error answer visible; errors are logged and go no further.
bool IsProceduralInputVisible(const ProceduralMaterial* material, const VeltoStr& name);
