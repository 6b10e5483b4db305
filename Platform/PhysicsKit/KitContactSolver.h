#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

// Bullet's contact solver with the kit's bounce: a contact that bounces leaves with its combined
// restitution times the speed it came in with, and no more. Bullet reflects the speed with the
// step's gravity already in it and adds the push that takes a shallow overlap apart, so that a
// ball of restitution 1 came back higher than it fell; here the bounce is of the speed before the
// step's forces, and the overlap of a bouncing contact is taken apart by position alone.
class KitContactSolver : public btSequentialImpulseConstraintSolver
{
protected:
    void convertContacts(
        btPersistentManifold** manifolds, int manifoldCount, const btContactSolverInfo& solverInfo) override;
};
