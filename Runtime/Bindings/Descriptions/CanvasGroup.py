# A group's four settings; the setters announce changes to the branch below.
CLASS = {
    "registrar": "CanvasGroup",
    "module": True,
    "managed": "VeltoEngine.CanvasGroup",
    "wraps": "UI::CanvasGroup",
    "header": "Modules/UI/CanvasGroup.h",
    "order": 0,
    "calls": [
        "public float alpha { get; set; }",
        "public bool interactable { get; set; }",
        "public bool blocksRaycasts { get; set; }",
        "public bool ignoreParentGroups { get; set; }",
    ],
}
