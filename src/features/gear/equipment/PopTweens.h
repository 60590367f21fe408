#pragma once
// The equipment pop-ups' opening and closing animations: the opening plays each time one shows,
// the closing before it goes. A pop-up whose template has neither shows and goes at once.
#include <cstdint>
#include <utility>

#include "engine/Object.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx::features::gear {

// The elements of a pop-up's own opening and closing animations.
inline constexpr int32_t kPanelOpening = 1000, kPanelClosing = 1001;

// Plays `opening`; a closing still running is called off first, so its end does not hide the
// pop-up that has just opened again.
// `unscaled`: the animation runs on real time, also while the game's time is slowed or stopped.
inline void PlayOpening(IQXRefData& table, int32_t opening, int32_t closing,
                        bool unscaled = false) {
    using Ext = QXRefDataExtension;
    if (table.ProbeEngineElement<nTweenGroup>(closing)) Ext::ResetAnimation(table, closing);
    if (table.ProbeEngineElement<nTweenGroup>(opening))
        Ext::StartAnimation(table, opening, unscaled, true);
}

// Plays `closing` and then runs `done(owner)`; at once without that animation.
template <class Owner, class Done>
void PlayClosing(Owner& owner, int32_t closing, Done done, bool unscaled = false) {
    using Ext = QXRefDataExtension;
    auto table = owner.RefData();
    if (!table || !table->template ProbeEngineElement<nTweenGroup>(closing)) {
        done(owner);
        return;
    }
    engine::Ref<Owner> self(&owner);
    Ext::StartAnimation(*table, closing, unscaled, true,
                        Ext::OnFinish([self, done = std::move(done)] {
                            if (self) done(*self);
                        }));
}

}  // namespace qx::features::gear
