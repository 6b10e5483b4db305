#pragma once

// Installs the bridge's implementations of the lower layers' hooks while the runtime runs: the
// object layer's wrapper bridge, the scene graph's script questions, the host messages' delivery
// to scripts, the UTF-16 string's managed strings, the unused-asset collector's walk of the
// managed heap, loading's thread attachment and argument errors, and the advertising-id callbacks.
void InstallMonoBridges();
void UninstallMonoBridges();
