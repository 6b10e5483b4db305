#pragma once

class WebMessageReceiver;

// Delivers the host's messages to the scripts of the named game object: the argument becomes a
// managed int, float or string (nothing for none), and every script with the method receives it.
WebMessageReceiver& GetScriptingWebMessageReceiver();
