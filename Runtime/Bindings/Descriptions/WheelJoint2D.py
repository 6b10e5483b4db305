CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.WheelJoint2D",
    "wraps": "WheelJoint2D",
    "header": "Modules/Physics2D/WheelJoint2D.h",
    "order": 18,
    "calls": [
        "void INTERNAL_get_suspension(out JointSuspension2D value)",
        "void INTERNAL_set_suspension(ref JointSuspension2D value)",
        "public bool useMotor { get; set; }",
        "void INTERNAL_get_motor(out JointMotor2D value)",
        "void INTERNAL_set_motor(ref JointMotor2D value)",
        "public float jointTranslation { get; }",
        "public float jointSpeed { get; }",
        "float INTERNAL_CALL_GetMotorTorque(float timeStep)",
    ],
}
