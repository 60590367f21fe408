#pragma once
// The army feature's areas, each registering what is not registered yet.
namespace qx::features::army {

// Everything below, in order.
void RegisterAll();

namespace embattle {
// The formation grid's cell, general item and drag item, the formation card, and the
// multi-team editor with its opener (IMultiEmbattleEditorOpener) and dev screen, the formation
// summary widget.
void Register();
}  // namespace embattle

namespace formation {
// The pre-fight panel 68005 and 60914, the condition view 69095, the dev opener screen and the
// panel's opener (IFormationPanelOpener).
void Register();
}  // namespace formation

namespace recruit {
// The visit manager (IVisitManager, response 321), the recruitment host and its pages.
void Register();
}  // namespace recruit

namespace soldiers {
// The lord viewer (its own holder of records 318 and 320 while open), soldier training and the
// general screen's soldier-type page with its category dialogs.
void Register();
}  // namespace soldiers

}  // namespace qx::features::army
