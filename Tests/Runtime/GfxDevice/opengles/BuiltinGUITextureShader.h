#pragma once

#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Runtime/GfxDevice/opengles/BuiltinShaderResource.h"
#include "Tools/DataWriter/BuiltinShaders.h"

// The built-in resources started with the GUI texture shader among them, where GUI textures and
// the player's cursor find it.
class BuiltinGUITextureShader
{
public:
    // The shader, for the caller to destroy before the device; null when it does not read.
    Shader* Start()
    {
        InitPathNamePersistentManager(2);
        GetBuiltinResourceManager().InitializeResources();
        m_Started = true;
        return MakeBuiltinShaderResource("Internal-GUITexture.shader", BuiltinShaders::MakeGUITextureShader());
    }

    // The GUI texture material made from the shader and the resources go.
    void Stop()
    {
        CleanupGUITextureMaterial();
        if (!m_Started)
            return;
        m_Started = false;
        GetBuiltinResourceManager().DestroyAllResources();
        CleanupPersistentManager();
    }

private:
    bool m_Started = false;
};
