# A node of a playable graph; its first field holds the engine node, which scripts release.
CLASS = {
    "registrar": "Playable",
    "managed": "VeltoEngine.Experimental.Director.Playable",
    "intptr": "Playable",
    "header": "Modules/Animation/Director/Playable.h",
    "includes": ["Modules/Animation/Director/DirectorManager.h"],
    "calls": [
        {"call": "int GetUniqueIDInternal()", "forward": "GetUniqueID"},
        # A missing native object reads the neutral value without raising.
        "void ReleaseEnginePlayable()",
        # Makes the native object and ties it to the wrapper.
        "void InstantiateEnginePlayable()",
        {"call": "static int GenerateUniqueId()", "forward": "DirectorManager::GenerateUniqueId"},
        {"call": "void SetInputWeightInternal(int inputIndex, float weight)", "forward": "SetInputWeight"},
        # A gone playable answers -1, not the neutral 0.
        "float GetInputWeightInternal(int index)",
        {"call": "public double time { get; set; }", "get": "GetTime", "set": "SetTime"},
        {"call": "public PlayState state { get; set; }", "get": "GetPlayState", "set": "SetPlayState"},
        {"call": "static bool ConnectInternal(Playable source, Playable target, int sourceOutputPort, int targetInputPort)", "forward": "Playable::Connect"},
        {"call": "static void DisconnectInternal(Playable target, int inputPort)", "forward": "Playable::Disconnect"},
        # Converts a managed array or list.
        "public Playable GetInput(int inputPort)",
        # Converts a managed array or list.
        "public Playable[] GetInputs()",
        {"call": "public int inputCount { get; }", "get": "GetInputCount"},
        {"call": "public int outputCount { get; }", "get": "GetOutputCount"},
        {"call": "public void ClearInputs()", "forward": "ClearInputs"},
        # Converts a managed array or list.
        "public Playable GetOutput(int outputPort)",
        # Converts a managed array or list.
        "public Playable[] GetOutputs()",
        # Converts a managed array or list.
        "void GetInputsInternal(object list)",
        # Converts a managed array or list.
        "void GetOutputsInternal(object list)",
    ],
}
