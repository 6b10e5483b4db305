CLASS = {
    "registrar": "OffMeshLink",
    "module": True,
    "managed": "VeltoEngine.OffMeshLink",
    "wraps": "OffMeshLink",
    "header": "Modules/AI/OffMeshLink.h",
    "order": 0,
    "calls": [
        {"call": "public bool activated { get; set; }", "get": "GetActivated", "set": "SetActivated"},
        {"call": "public bool occupied { get; }", "get": "GetOccupied"},
        {"call": "public float costOverride { get; set; }", "get": "GetCostOverride", "set": "SetCostOverride"},
        {"call": "public bool biDirectional { get; set; }", "get": "GetBiDirectional", "set": "SetBiDirectional"},
        {"call": "public void UpdatePositions()", "forward": "UpdatePositions"},
        {"call": "public int navMeshLayer { get; set; }", "get": "GetArea", "set": "SetArea"},
        {"call": "public int area { get; set; }", "get": "GetArea", "set": "SetArea"},
        {"call": "public bool autoUpdatePositions { get; set; }",
         "get": "GetAutoUpdatePositions", "set": "SetAutoUpdatePositions"},
        # Replaces the link's end point and rebuilds the link.
        {"call": "public Transform startTransform { get; set; }", "get": "GetStartTransform"},
        # Replaces the link's end point and rebuilds the link.
        {"call": "public Transform endTransform { get; set; }", "get": "GetEndTransform"},
    ],
}
