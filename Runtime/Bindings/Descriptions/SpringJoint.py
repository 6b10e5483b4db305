CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.SpringJoint",
    "wraps": "Velto::SpringJoint",
    "header": "Modules/Physics/SpringJoint.h",
    "order": 12,
    "calls": [
        "public float spring { get; set; }",
        "public float damper { get; set; }",
        "public float minDistance { get; set; }",
        "public float maxDistance { get; set; }",
        "public float tolerance { get; set; }",
    ],
}
