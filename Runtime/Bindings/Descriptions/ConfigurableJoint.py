CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.ConfigurableJoint",
    "wraps": "Velto::ConfigurableJoint",
    "header": "Modules/Physics/ConfigurableJoint.h",
    "order": 14,
    "calls": [
        {"call": "void INTERNAL_get_secondaryAxis(out Vector3 value)", "forward": "GetSecondaryAxis"},
        {"call": "void INTERNAL_set_secondaryAxis(ref Vector3 value)", "forward": "SetSecondaryAxis"},
        # needs a fixed-argument forward
        "public int xMotion { get; set; }",
        # needs a fixed-argument forward
        "public int yMotion { get; set; }",
        # needs a fixed-argument forward
        "public int zMotion { get; set; }",
        # needs a fixed-argument forward
        "public int angularXMotion { get; set; }",
        # needs a fixed-argument forward
        "public int angularYMotion { get; set; }",
        # needs a fixed-argument forward
        "public int angularZMotion { get; set; }",
        {"call": "void INTERNAL_get_linearLimitSpring(out SoftJointLimitSpring value)",
         "forward": "GetLinearLimitSpring"},
        {"call": "void INTERNAL_set_linearLimitSpring(ref SoftJointLimitSpring value)",
         "forward": "SetLinearLimitSpring"},
        {"call": "void INTERNAL_get_angularXLimitSpring(out SoftJointLimitSpring value)",
         "forward": "GetAngularXLimitSpring"},
        {"call": "void INTERNAL_set_angularXLimitSpring(ref SoftJointLimitSpring value)",
         "forward": "SetAngularXLimitSpring"},
        {"call": "void INTERNAL_get_angularYZLimitSpring(out SoftJointLimitSpring value)",
         "forward": "GetAngularYZLimitSpring"},
        {"call": "void INTERNAL_set_angularYZLimitSpring(ref SoftJointLimitSpring value)",
         "forward": "SetAngularYZLimitSpring"},
        {"call": "void INTERNAL_get_linearLimit(out SoftJointLimit value)", "forward": "GetLinearLimit"},
        {"call": "void INTERNAL_set_linearLimit(ref SoftJointLimit value)", "forward": "SetLinearLimit"},
        {"call": "void INTERNAL_get_lowAngularXLimit(out SoftJointLimit value)", "forward": "GetLowAngularXLimit"},
        {"call": "void INTERNAL_set_lowAngularXLimit(ref SoftJointLimit value)", "forward": "SetLowAngularXLimit"},
        {"call": "void INTERNAL_get_highAngularXLimit(out SoftJointLimit value)", "forward": "GetHighAngularXLimit"},
        {"call": "void INTERNAL_set_highAngularXLimit(ref SoftJointLimit value)", "forward": "SetHighAngularXLimit"},
        {"call": "void INTERNAL_get_angularYLimit(out SoftJointLimit value)", "forward": "GetAngularYLimit"},
        {"call": "void INTERNAL_set_angularYLimit(ref SoftJointLimit value)", "forward": "SetAngularYLimit"},
        {"call": "void INTERNAL_get_angularZLimit(out SoftJointLimit value)", "forward": "GetAngularZLimit"},
        {"call": "void INTERNAL_set_angularZLimit(ref SoftJointLimit value)", "forward": "SetAngularZLimit"},
        {"call": "void INTERNAL_get_targetPosition(out Vector3 value)", "forward": "GetTargetPosition"},
        {"call": "void INTERNAL_set_targetPosition(ref Vector3 value)", "forward": "SetTargetPosition"},
        {"call": "void INTERNAL_get_targetVelocity(out Vector3 value)", "forward": "GetTargetVelocity"},
        {"call": "void INTERNAL_set_targetVelocity(ref Vector3 value)", "forward": "SetTargetVelocity"},
        # needs a fixed-argument forward
        "void INTERNAL_get_xDrive(out JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_set_xDrive(ref JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_get_yDrive(out JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_set_yDrive(ref JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_get_zDrive(out JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_set_zDrive(ref JointDrive value)",
        {"call": "void INTERNAL_get_targetRotation(out Quaternion value)", "forward": "GetTargetRotation"},
        {"call": "void INTERNAL_set_targetRotation(ref Quaternion value)", "forward": "SetTargetRotation"},
        {"call": "void INTERNAL_get_targetAngularVelocity(out Vector3 value)", "forward": "GetTargetAngularVelocity"},
        {"call": "void INTERNAL_set_targetAngularVelocity(ref Vector3 value)", "forward": "SetTargetAngularVelocity"},
        {"call": "public int rotationDriveMode { get; set; }",
         "get": "GetRotationDriveMode", "set": "SetRotationDriveMode"},
        # needs a fixed-argument forward
        "void INTERNAL_get_angularXDrive(out JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_set_angularXDrive(ref JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_get_angularYZDrive(out JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_set_angularYZDrive(ref JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_get_slerpDrive(out JointDrive value)",
        # needs a fixed-argument forward
        "void INTERNAL_set_slerpDrive(ref JointDrive value)",
        {"call": "public int projectionMode { get; set; }", "get": "GetProjectionMode", "set": "SetProjectionMode"},
        {"call": "public float projectionDistance { get; set; }",
         "get": "GetProjectionDistance", "set": "SetProjectionDistance"},
        {"call": "public float projectionAngle { get; set; }",
         "get": "GetProjectionAngle", "set": "SetProjectionAngle"},
        {"call": "public bool configuredInWorldSpace { get; set; }",
         "get": "GetConfiguredInWorldSpace", "set": "SetConfiguredInWorldSpace"},
        {"call": "public bool swapBodies { get; set; }", "get": "GetSwapBodies", "set": "SetSwapBodies"},
    ],
}
