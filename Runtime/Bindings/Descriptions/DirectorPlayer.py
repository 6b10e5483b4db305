# The component that plays a playable graph; each call reaches one of its virtual operations.
CLASS = {
    "registrar": "DirectorPlayer",
    "managed": "VeltoEngine.Experimental.Director.DirectorPlayer",
    "wraps": "DirectorPlayer",
    "header": "Modules/Animation/Director/DirectorPlayer.h",
    "calls": [
        # Hands the script's custom data object on as it is.
        "void PlayInternal(Playable playable, object customData)",
        {"call": "public void Stop()", "forward": "Stop"},
        {"call": "public void SetTime(double time)", "forward": "SetTime"},
        {"call": "public double GetTime()", "forward": "GetTime"},
        {"call": "public void SetTimeUpdateMode(DirectorUpdateMode mode)", "forward": "SetTimeUpdateMode"},
        {"call": "public DirectorUpdateMode GetTimeUpdateMode()", "forward": "GetTimeUpdateMode"},
    ],
}
