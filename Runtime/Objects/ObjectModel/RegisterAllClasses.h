#pragma once

// Registers the class-registration callbacks of every core class, in one fixed list, then those
// of the statically linked modules (loading the modules first when nothing has yet).
void RegisterAllClasses();
