#pragma once
// A view's ears on the bag's add, update and remove events, held while the view is enabled.
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"

namespace qx::features::gear {

class EquipBagEars {
  public:
    // The view's AddEquip, UpdateEquip and RemoveEquip hear the three events until Stop; a
    // second Listen before it changes nothing.
    template <class View>
    void Listen(View& view) {
        if (on_) return;
        add_ = GameEventHandler(
            view.Token(), [&view](const InputPtr& in) { return view.AddEquip(in); }, &view);
        update_ = GameEventHandler(
            view.Token(), [&view](const InputPtr& in) { return view.UpdateEquip(in); }, &view);
        remove_ = GameEventHandler(
            view.Token(), [&view](const InputPtr& in) { return view.RemoveEquip(in); }, &view);
        auto& bus = GameEventManager::Instance();
        bus.Register(GameEventConst::ADD_EQUIP, add_);
        bus.Register(GameEventConst::UPDATE_EQUIP, update_);
        bus.Register(GameEventConst::REMOVE_EQUIP, remove_);
        on_ = true;
    }
    void Stop() {
        if (on_ && GameEventManager::HasInstance()) {
            auto& bus = GameEventManager::Instance();
            bus.UnRegister(GameEventConst::ADD_EQUIP, add_);
            bus.UnRegister(GameEventConst::UPDATE_EQUIP, update_);
            bus.UnRegister(GameEventConst::REMOVE_EQUIP, remove_);
        }
        on_ = false;
    }

  private:
    GameEventHandler add_, update_, remove_;
    bool on_ = false;
};

}  // namespace qx::features::gear
