#pragma once

namespace RavidoDev
{
// Lets a test watch the registry's start-up: Begin puts the running registry aside, so that names
// built afterwards wait in the pending list exactly as static objects do before start-up;
// CommonPropertyNames::StaticInitialize then starts a fresh registry that interns them. End
// tears the fresh registry down and puts the running one back.
void BeginPropertyNameStartupForTests();
void EndPropertyNameStartupForTests();
// Names that did not fit into the pending list since the last start-up.
int GetPendingPropertyNameOverflowForTests();
} // namespace RavidoDev
