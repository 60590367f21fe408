#pragma once
// The floating hints raised while it lives, in order; it stops listening when it goes.
#include <memory>
#include <string>
#include <vector>

#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "uirecords/UIHintItem.h"

namespace qx::uitest {

struct HintLog {
    std::vector<std::string> hints;
    // Keyed by the log itself: a handler without identity is never taken out again, and a later
    // log at the same address would hear every hint twice.
    GameEventHandler handler =
        GameEventHandler([this](const InputPtr& in) {
            hints.push_back(in->GetParam<std::shared_ptr<com::tolvo::messages::UIHintItem>>(0)
                                ->get_Message()
                                .value_or(""));
            return OutPtr();
        }).WithKey(this);
    HintLog() { GameEventManager::Instance().Register(GameEventConst::ADD_HINT, handler); }
    ~HintLog() { GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, handler); }
    HintLog(const HintLog&) = delete;
    HintLog& operator=(const HintLog&) = delete;
};

}  // namespace qx::uitest
