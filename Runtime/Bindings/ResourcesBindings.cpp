// The resource-loading calls: not bound yet.
#include "ResourcesBindings.gen.h"
