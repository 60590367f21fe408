#pragma once
// The garrisons' answers (392) while the war map is open: the stationed players and the
// guarding troops of a point become the garrison events the garrison pages follow; a dispatch
// log is shown in the help pop-up; answers 13 and 14 open the leader's troop picker.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXSingleton.h"
#include "framework/ResponseWrapper.h"
#include "network/ResponseParseHelper.h"
#include "protocol/QX8_ClanFightGarrisonResponse.h"

namespace qx::features::clanwar {

class ClanFightGarrisonCtrl : public QXSingleton<ClanFightGarrisonCtrl>, public IResponseParser {
  public:
    static constexpr int16_t kGarrisonResponse = 392;
    static constexpr int8_t kPoint = 0, kPickFight = 13, kPickGarrison = 14, kSendGarrison = 15;
    static constexpr const char* kHelpTitle = "帮助";

    void OnEnterClanMap();
    void OnExitClanMap();
    void OnEnter(int32_t pointId);
    void OnParseResponse(const ResponseWrapper& rw) override;
    void Handle(const com::tolvo::messages::QX8_ClanFightGarrisonResponse& r);
    bool Registered() const { return registered_; }
    void OnSingletonReset() override;

  private:
    // Answers 13 and 14 let the point's leader pick among its troops (68072).
    void OpenPicker(const com::tolvo::messages::QX8_ClanFightGarrisonResponse& r);
    bool registered_ = false;
};

}  // namespace qx::features::clanwar
