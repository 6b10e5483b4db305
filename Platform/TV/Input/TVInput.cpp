#include "Platform/TV/Input/TVInput.h"

// No TV device is read yet: the remote, pointer, touch pad, sensors and gamepads come with the
// input layer itself. The host loop already calls these in their places.
void InputInit() { }

void InputProcess() { }

void InputShutdown() { }
