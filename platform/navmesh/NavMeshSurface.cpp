/*
 * Puts a rectangle on the mesh while the component is enabled, and registers the three navigation
 * components by name.
 */
#include "navmesh/NavMeshSurface.h"

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/Transform.h"
#include "navmesh/NavMesh.h"
#include "navmesh/NavMeshAgent.h"
#include "navmesh/NavMeshObstacle.h"

namespace navmesh {

void NavMeshSurface::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("size", size);
    v.Field("area", area);
}

// The rectangle is computed once, here: moving or resizing the object later takes effect at the
// next enabling. size.y is the extent along z.
void NavMeshSurface::OnEnable() {
    const engine::Vector3 c = transform().position();
    id_ = NavMesh::AddSurface(c.x - size.x * 0.5f, c.z - size.y * 0.5f, c.x + size.x * 0.5f,
                              c.z + size.y * 0.5f, c.y, area);
}

void NavMeshSurface::OnDisable() {
    // 0 stands for no surface held, so a repeated disable removes nothing.
    if (id_ != 0) NavMesh::RemoveSurface(id_);
    id_ = 0;
}

void RegisterComponents() {
    engine::ComponentTypes::RegisterOnce<NavMeshAgent>("NavMeshAgent");
    engine::ComponentTypes::RegisterOnce<NavMeshObstacle>("NavMeshObstacle");
    engine::ComponentTypes::RegisterOnce<NavMeshSurface>("NavMeshSurface");
}

}  // namespace navmesh
