#pragma once

// Installs the bridge's implementations of the lower layers' hooks (the object layer's wrapper
// bridge) while the runtime runs.
void InstallMonoBridges();
void UninstallMonoBridges();
