#pragma once
// The tournament feature's areas, each registering what is not registered yet.
namespace qx::features::tournament {

// Everything below, in order.
void RegisterAll();

namespace contest {
// The cross-server contest: its manager (response 374, as the dispatch target
// ILegendOfEmpireManager) and the registration stage 68094 with its panels and cards.
void Register();
}  // namespace contest

}  // namespace qx::features::tournament
