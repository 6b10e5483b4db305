#pragma once

class MonoBehaviour;
namespace Velto
{
class Material;
}

// The resources the GUI makes or loads on first use and keeps for the life of the process: the
// built-in skin, the clip texture and the materials of its shaders. The fonts are GUIStyle's.

// The skin of a mode: mode 0 is the game skin, loaded from "GameSkin/GameSkin.guiskin"; every
// other mode has none. Null when the resource is missing.
MonoBehaviour* GetBuiltinSkin(int skinMode);
MonoBehaviour* GetDefaultSkin(int skinMode);

// Makes the 16 x 16 clip texture (transparent 1-pixel border) and sets it as the global
// "_GUIClipTexture", once.
void InitializeGUIClipTexture();
// Destroys what the GUI made itself (the clip texture and the materials of its shaders) and
// forgets every resource it found, so the next use makes or finds them again.
void CleanupGUIResources();
// Made on first use from their built-in shaders; null when the shader is missing.
Velto::Material* GetGUIBlendMaterial();
Velto::Material* GetGUIBlitMaterial();
Velto::Material* GetGUITextMaterial();
