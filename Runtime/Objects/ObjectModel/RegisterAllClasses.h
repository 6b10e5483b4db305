#pragma once

// Registers the class-registration callbacks of every core class, in one fixed list, then those
// of the statically linked modules (loading the modules first when nothing has yet).
// Defined at the top of the engine (Modules/RegisterAllClasses.cpp), which can see every class.
void RegisterAllClasses();
