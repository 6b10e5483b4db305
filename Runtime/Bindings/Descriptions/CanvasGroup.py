# A group's four settings; the setters announce changes to the branch below.
CLASS = {
    "registrar": "CanvasGroup",
    "module": True,
    "managed": "VeltoEngine.CanvasGroup",
    "wraps": "UI::CanvasGroup",
    "header": "Modules/UI/CanvasGroup.h",
    "order": 0,
    "calls": [
        {"call": "public float alpha { get; set; }", "get": "GetAlpha", "set": "SetAlpha"},
        {"call": "public bool interactable { get; set; }", "get": "GetInteractable", "set": "SetInteractable"},
        {"call": "public bool blocksRaycasts { get; set; }", "get": "GetBlocksRaycasts", "set": "SetBlocksRaycasts"},
        {"call": "public bool ignoreParentGroups { get; set; }", "get": "GetIgnoreParentGroups", "set": "SetIgnoreParentGroups"},
    ],
}
