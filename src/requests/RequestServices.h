#pragma once
// Registers the builders as the services the layers below them call (IAppRequests).

namespace qx {

void RegisterRequestServices();

}  // namespace qx
