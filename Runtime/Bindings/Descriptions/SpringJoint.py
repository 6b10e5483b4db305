CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.SpringJoint",
    "wraps": "Velto::SpringJoint",
    "header": "Modules/Physics/SpringJoint.h",
    "order": 12,
    "calls": [
        {"call": "public float spring { get; set; }", "get": "GetSpring", "set": "SetSpring"},
        {"call": "public float damper { get; set; }", "get": "GetDamper", "set": "SetDamper"},
        {"call": "public float minDistance { get; set; }", "get": "GetMinDistance", "set": "SetMinDistance"},
        {"call": "public float maxDistance { get; set; }", "get": "GetMaxDistance", "set": "SetMaxDistance"},
        {"call": "public float tolerance { get; set; }", "get": "GetTolerance", "set": "SetTolerance"},
    ],
}
