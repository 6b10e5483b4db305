#pragma once

// Installs the bridge's implementations of the lower layers' hooks while the runtime runs: the
// object layer's wrapper bridge, the UTF-16 string's managed strings and the unused-asset
// collector's walk of the managed heap.
void InstallMonoBridges();
void UninstallMonoBridges();
