#pragma once

// Hands the module manager this module's four callbacks.
void RegisterModule_Animation();

// One row of the module's ordered registration tables: the registering function's name and the
// function, null until the class or binding group is built.
struct AnimationModuleRow
{
    const char* name;
    void (*function)();
};
// The eight class rows and the thirteen internal-call rows, in calling order.
const AnimationModuleRow* GetAnimationClassRows(int& count);
const AnimationModuleRow* GetAnimationExportRows(int& count);

// The initialise and clean-up callbacks: publish IAnimation, the binding cache and the skin-matrix
// function, and take them down again.
void InitializeAnimationModule();
void CleanupAnimationModule();
