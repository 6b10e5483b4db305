#include "Platform/PhysicsKit/KitContactSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include <algorithm>
#include <cmath>

namespace
{
// The normal speed of the contact's first body relative to its second, as the solver finds the
// bodies: without the step's forces (gravity) unless asked for, negative while they close.
btScalar KitNormalSpeed(
    const btSolverConstraint& contact, const btSolverBody& a, const btSolverBody& b, bool withForces)
{
    const btVector3 none(0, 0, 0);
    const bool forcesA = withForces && a.m_originalBody != nullptr;
    const bool forcesB = withForces && b.m_originalBody != nullptr;
    return contact.m_contactNormal1.dot(a.m_linearVelocity + (forcesA ? a.m_externalForceImpulse : none))
        + contact.m_relpos1CrossNormal.dot(a.m_angularVelocity + (forcesA ? a.m_externalTorqueImpulse : none))
        + contact.m_contactNormal2.dot(b.m_linearVelocity + (forcesB ? b.m_externalForceImpulse : none))
        + contact.m_relpos2CrossNormal.dot(b.m_angularVelocity + (forcesB ? b.m_externalTorqueImpulse : none));
}
} // namespace

void KitContactSolver::convertContacts(
    btPersistentManifold** manifolds, int manifoldCount, const btContactSolverInfo& solverInfo)
{
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, manifoldCount, solverInfo);
    const btScalar dt = solverInfo.m_timeStep;
    if (!(dt > 0.0f))
        return;
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i)
    {
        btSolverConstraint& contact = m_tmpSolverContactConstraintPool[i];
        const btManifoldPoint& point = *static_cast<const btManifoldPoint*>(contact.m_originalContactPoint);
        if (point.m_combinedRestitution <= 0.0f)
            continue;
        const btSolverBody& a = m_tmpSolverBodyPool[contact.m_solverBodyIdA];
        const btSolverBody& b = m_tmpSolverBodyPool[contact.m_solverBodyIdB];
        // The speed the bodies came in with is the one before this step's forces: reflecting the
        // step's gravity too gave a falling ball one step's more speed back than it fell with.
        const btScalar approach = KitNormalSpeed(contact, a, b, false);
        const btScalar speed = KitNormalSpeed(contact, a, b, true);
        const btScalar bounce
            = -approach >= solverInfo.m_restitutionVelocityThreshold ? -approach * point.m_combinedRestitution : 0.0f;
        const btScalar penetration = point.getDistance() + solverInfo.m_linearSlop;
        if (penetration > 0.0f)
        {
            // Still apart: the bodies may close the gap in this step, as Bullet has it.
            contact.m_rhs = (bounce - speed - penetration / dt) * contact.m_jacDiagABInv;
            contact.m_rhsPenetration = 0.0f;
        }
        else if (bounce > 0.0f)
        {
            // Overlapping and bouncing: the velocity's target is the bounce alone. The bounce
            // takes the bodies out of what overlap it can in the step; the rest goes to the
            // position's own pass (Bullet's split impulse), which changes no velocity. Lifting
            // them further would add to the height they bounce to.
            const btScalar left = std::max(btScalar(0), -penetration - bounce * dt);
            contact.m_rhs = (bounce - speed) * contact.m_jacDiagABInv;
            contact.m_rhsPenetration = left * solverInfo.m_erp2 / dt * contact.m_jacDiagABInv;
        }
    }
}
