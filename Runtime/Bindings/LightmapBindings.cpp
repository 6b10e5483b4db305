// The lightmap-settings and light-probe calls: not bound yet; they come with the lightmap and
// light-probe data they reach.
#include "GraphicsBindings.gen.h"
