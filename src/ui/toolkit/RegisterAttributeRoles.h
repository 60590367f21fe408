#pragma once

namespace qx {

// Names the attribute, action, player-card and role-display components for templates, and
// their click handlers for trigger entries.
void RegisterAttributeRoleComponents();

}  // namespace qx
