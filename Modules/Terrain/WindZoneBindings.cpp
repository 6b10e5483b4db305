// The internal calls of the managed wind zone: its settings, read and stored as scripts give them.
#include "WindZoneBindings.gen.h"

#include "Runtime/Bindings/PropertyBindingMacros.h"

VELTO_SCALAR_CALLS(WindZone, WindZone, Mode, int, GetMode(), SetMode)
VELTO_SCALAR_CALLS(WindZone, WindZone, Radius, float, GetRadius(), SetRadius)
VELTO_SCALAR_CALLS(WindZone, WindZone, WindMain, float, GetWindMain(), SetWindMain)
VELTO_SCALAR_CALLS(WindZone, WindZone, WindTurbulence, float, GetWindTurbulence(), SetWindTurbulence)
VELTO_SCALAR_CALLS(WindZone, WindZone, WindPulseMagnitude, float, GetWindPulseMagnitude(), SetWindPulseMagnitude)
VELTO_SCALAR_CALLS(WindZone, WindZone, WindPulseFrequency, float, GetWindPulseFrequency(), SetWindPulseFrequency)
