#pragma once

namespace qx::contentbuild {

// Registers every component type the client's templates may name: the app's, the UI's, the
// shell's, the battle presentation's and each feature's. The builder checks templates against
// these, so its tests register the same set.
void RegisterClientComponentTypes();

}  // namespace qx::contentbuild
