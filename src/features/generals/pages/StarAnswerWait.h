#pragma once
// The wait for the server's answer to a star-up request, for the pages that send one. While it
// waits, the page hears warnings and weapon answers; a refusal, a weapon answer without the
// general's star or no answer in time lets the frozen card go (the owner's OnStarReleased). The
// star itself leaves the freeze to the screens it opens.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Object.h"
#include "framework/QXRefThriftBehaviour.h"
#include "framework/ResponseWrapper.h"
#include "framework/XLogger.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/PlayerWeaponResponse.h"

namespace qx::features::generals {

template <class Owner>
class StarAnswerWait : public IResponseParser {
  public:
    static constexpr int16_t kWarning = 27, kWeaponAnswer = 245;
    static constexpr float kAnswerSeconds = 10.f;

    bool AwaitingStar() const { return awaitingStar_; }

    void OnParseResponse(const ResponseWrapper& rw) override {
        if (!awaitingStar_) return;
        if (rw.responseType == kWarning) return releaseStar();
        auto answer =
            std::dynamic_pointer_cast<com::tolvo::messages::PlayerWeaponResponse>(rw.response);
        if (!answer) return;
        const auto& star = answer->get_GeneralStarWeapon();
        if (star && star->get_General_id() == owner().GeneralId()) {
            awaitStar(false);
            return;
        }
        releaseStar();
    }

  protected:
    void awaitStar(bool awaiting) {
        if (awaiting == awaitingStar_) return;
        awaitingStar_ = awaiting;
        auto* table = ::qx::detail::ResponseTable();
        if (!awaiting) {
            if (table) {
                table->Unregist(kWarning, this);
                table->Unregist(kWeaponAnswer, this);
            }
            return;
        }
        if (table) {
            table->Regist(kWarning, this);
            table->Regist(kWeaponAnswer, this);
        }
        const uint64_t request = ++starRequest_;
        engine::Ref<Owner> self(&owner());
        owner().StartRoutineWaitForSeconds(
            kAnswerSeconds, std::function<void()>([self, request] {
                if (!self) return;
                StarAnswerWait& wait = *self;
                if (wait.awaitingStar_ && wait.starRequest_ == request) {
                    XLogger::LogWarning("star-up: no star answer; card released");
                    wait.releaseStar();
                }
            }));
    }
    // Ends the wait and lets the card go.
    void releaseStar() {
        if (!awaitingStar_) return;
        awaitStar(false);
        owner().OnStarReleased();
    }

  private:
    Owner& owner() { return static_cast<Owner&>(*this); }
    bool awaitingStar_ = false;
    uint64_t starRequest_ = 0;
};

}  // namespace qx::features::generals
