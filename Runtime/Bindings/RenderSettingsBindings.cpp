// The screen, quality and render-settings calls of the graphics registrar: not bound yet, their
// descriptions come with them.
#include "GraphicsBindings.gen.h"
