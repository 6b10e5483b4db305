CLASS = {
    "registrar": "Dynamics",
    "module": True,
    "managed": "VeltoEngine.ConstantForce",
    "wraps": "ConstantForce",
    "header": "Modules/Physics/ConstantForce.h",
    "order": 15,
    "calls": [
        {"call": "void INTERNAL_get_force(out Vector3 value)", "forward": "m_Force"},
        {"call": "void INTERNAL_set_force(ref Vector3 value)", "forward": "m_Force"},
        {"call": "void INTERNAL_get_relativeForce(out Vector3 value)", "forward": "m_RelativeForce"},
        {"call": "void INTERNAL_set_relativeForce(ref Vector3 value)", "forward": "m_RelativeForce"},
        {"call": "void INTERNAL_get_torque(out Vector3 value)", "forward": "m_Torque"},
        {"call": "void INTERNAL_set_torque(ref Vector3 value)", "forward": "m_Torque"},
        {"call": "void INTERNAL_get_relativeTorque(out Vector3 value)", "forward": "m_RelativeTorque"},
        {"call": "void INTERNAL_set_relativeTorque(ref Vector3 value)", "forward": "m_RelativeTorque"},
    ],
}
