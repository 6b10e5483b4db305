#pragma once

// The player's quality targets: the texture quality reaches the texture layer, the resolution the
// screen manager; level-of-detail settings wait for their manager.
void InstallPlayerQualityTargets();
void UninstallPlayerQualityTargets();
