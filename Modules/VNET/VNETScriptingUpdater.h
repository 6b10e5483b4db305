#pragma once

namespace VNET
{
// The transport's per-frame hook (player-loop slot 35) while the library runs: a polled library
// runs its round first, then the managed networking layer's NetworkIdentity.VNetStaticUpdate, when
// the scripts have one.
class ScriptingUpdater
{
public:
    static void Init();
    static void Cleanup();
    static void PlayerLoopUpdate();
};
} // namespace VNET
