#pragma once

class UserAuthorizationDialogFactory;

// Makes the authorization dialog as a built game has it: a hidden game object with a Transform
// and the engine's "UserAuthorizationDialog" script.
UserAuthorizationDialogFactory& GetScriptUserAuthorizationDialogFactory();
