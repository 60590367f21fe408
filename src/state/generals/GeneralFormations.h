#pragma once
// The formations as the general mirror asks about them, answered by the formation store.
namespace qx::state {

// Registers the formation store in QXServices as the generals' IGeneralFormations.
void RegisterGeneralFormations();

}  // namespace qx::state
