#pragma once

namespace qx {

// Makes the element table known to templates by name ("QXRefData").
void RegisterElementTable();

}  // namespace qx
