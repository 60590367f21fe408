#pragma once
// The inlay tab's panel of the operation view: the selected slot's gem set and its three sockets.
// A socket opens the gem selection with the bag's gems for the slot; the chosen row inlays,
// replaces or upgrades the socket's gem, and the resonance grades are asked again.
#include <cstdint>

#include "features/gear/equipment/EquipGemSelectView.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx::features::gear {

class EquipSubItem;

class EquipSlotInlayPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 680230104;
    static constexpr int32_t kTitle = 1, kPicture = 2, kSetText = 3, kSetIcon = 4, kSlotName = 13;
    static constexpr int32_t kFirstSocket = 10, kSockets = 3, kSelect = 100, kSecond = 101;
    static constexpr int32_t kGoto = 100, kCombine = 101;
    // The title after the slot name, the gem set line {gem set name}, the goto of button 100.
    static constexpr int32_t kTitleText = 6043, kSetFormat = 7016, kGotoText = 100028;
    static constexpr int32_t kCombineScreen = 680230105;

    engine::Ref<EquipSubItem> currentPitchOn;

    void Init(EquipSubItem& item);
    void SlotClick(GemIndexItem& socket, GemOperation operation);
    void OnFunction(int32_t code);
    // The socket widget of a gem index; empty when the template has none there.
    engine::Ref<GemIndexItem> SocketAt(int32_t gemIndex);
    engine::Ref<EquipGemSelectView> SelectView();

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnStart() override;
};

// What choosing a row of the selection sends: a bag gem into the socket, or the socket's own gem
// one level up. Then the resonance grades again.
void SendGemChoice(const GemSelectItem& row, const GemIndexItem& socket);

// Opens a socket's selection in `view` with the bag's gems for the socket's slot.
void OpenGemSelection(EquipGemSelectView& view, GemIndexItem& socket, GemOperation operation);

void RegisterEquipSlotInlayPanel();

}  // namespace qx::features::gear
