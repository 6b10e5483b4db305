#pragma once

// The managed side of the unused-asset collector: walks the managed heap and reports every engine
// wrapper it reaches, by its instance id.
class ManagedLivenessProvider;
ManagedLivenessProvider& GetMonoLivenessProvider();
