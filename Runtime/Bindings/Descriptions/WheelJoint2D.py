CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.WheelJoint2D",
    "wraps": "WheelJoint2D",
    "header": "Modules/Physics2D/WheelJoint2D.h",
    "order": 18,
    "calls": [
        {"call": "void INTERNAL_get_suspension(out JointSuspension2D value)", "forward": "GetSuspension"},
        {"call": "void INTERNAL_set_suspension(ref JointSuspension2D value)", "forward": "SetSuspension"},
        {"call": "public bool useMotor { get; set; }", "get": "GetUseMotor", "set": "SetUseMotor"},
        {"call": "void INTERNAL_get_motor(out JointMotor2D value)", "forward": "GetMotor"},
        {"call": "void INTERNAL_set_motor(ref JointMotor2D value)", "forward": "SetMotor"},
        {"call": "public float jointTranslation { get; }", "get": "GetJointTranslation"},
        {"call": "public float jointSpeed { get; }", "get": "GetJointSpeed"},
        {"call": "float INTERNAL_CALL_GetMotorTorque(float timeStep)", "forward": "GetMotorTorque"},
    ],
}
