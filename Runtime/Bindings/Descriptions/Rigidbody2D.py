CLASS = {
    "registrar": "Physics2D",
    "module": True,
    "managed": "VeltoEngine.Rigidbody2D",
    "wraps": "Rigidbody2D",
    "header": "Modules/Physics2D/Rigidbody2D.h",
    "order": 1,
    "calls": [
        {"call": "public float mass { get; set; }", "get": "GetMass", "set": "SetMass"},
        {"call": "public bool useAutoMass { get; set; }", "get": "GetUseAutoMass", "set": "SetUseAutoMass"},
        {"call": "public float drag { get; set; }", "get": "GetDrag", "set": "SetDrag"},
        {"call": "public float angularDrag { get; set; }", "get": "GetAngularDrag", "set": "SetAngularDrag"},
        {"call": "public float gravityScale { get; set; }", "get": "GetGravityScale", "set": "SetGravityScale"},
        {"call": "public bool isKinematic { get; set; }", "get": "GetIsKinematic", "set": "SetIsKinematic"},
        {"call": "public RigidbodyConstraints2D constraints { get; set; }", "get": "GetConstraints", "set": "SetConstraints"},
        {"call": "public RigidbodyInterpolation2D interpolation { get; set; }", "get": "GetInterpolation", "set": "SetInterpolation"},
        {"call": "public RigidbodySleepMode2D sleepMode { get; set; }", "get": "GetSleepMode", "set": "SetSleepMode"},
        {"call": "public CollisionDetectionMode2D collisionDetectionMode { get; set; }", "get": "GetCollisionDetectionMode", "set": "SetCollisionDetectionMode"},
        {"call": "public bool freezeRotation { get; set; }", "get": "GetFreezeRotation", "set": "SetFreezeRotation"},
        # One flag under two names.
        {"call": "public bool fixedAngle { get; set; }", "get": "GetFreezeRotation", "set": "SetFreezeRotation"},
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_position(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_position(ref Vector2 value)",
        {"call": "public float rotation { get; set; }", "get": "GetRotation", "set": "SetRotation"},
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_velocity(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_velocity(ref Vector2 value)",
        {"call": "public float angularVelocity { get; set; }", "get": "GetAngularVelocity", "set": "SetAngularVelocity"},
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_get_centerOfMass(out Vector2 value)",
        # Turns the engine's vector into the script's Vector2 and back.
        "void INTERNAL_set_centerOfMass(ref Vector2 value)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_get_worldCenterOfMass(out Vector2 value)",
        {"call": "public float inertia { get; set; }", "get": "GetInertia", "set": "SetInertia"},
        {"call": "public bool simulated { get; set; }", "get": "GetSimulated", "set": "SetSimulated"},
        {"call": "public bool IsSleeping()", "forward": "IsSleeping"},
        # Answers the opposite of the body's sleep flag.
        "public bool IsAwake()",
        {"call": "public void Sleep()", "forward": "SetSleeping(true)"},
        {"call": "public void WakeUp()", "forward": "SetSleeping(false)"},
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_MovePosition(ref Vector2 position)",
        {"call": "void INTERNAL_CALL_MoveRotation(float angle)", "forward": "MoveRotation"},
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_AddForce(ref Vector2 force, ForceMode2D mode)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_AddRelativeForce(ref Vector2 relativeForce, ForceMode2D mode)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_AddForceAtPosition(ref Vector2 force, ref Vector2 position, ForceMode2D mode)",
        {"call": "public void AddTorque(float torque, ForceMode2D mode)", "forward": "AddTorque"},
        # A null or destroyed collider argument answers false.
        "public bool IsTouching(Collider2D collider)",
        {"call": "public bool IsTouchingLayers(int layerMask)", "forward": "IsTouchingLayers"},
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint(ref Vector2 point, out Vector2 value)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint(ref Vector2 relativePoint, out Vector2 value)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector(ref Vector2 vector, out Vector2 value)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector(ref Vector2 relativeVector, out Vector2 value)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity(ref Vector2 point, out Vector2 value)",
        # Turns the script's Vector2 into the engine's vector and back.
        "void INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity(ref Vector2 relativePoint, "
        "out Vector2 value)",
    ],
}
