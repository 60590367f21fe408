#pragma once
// The election tab of the country screen: the phase texts, the countdown to the end of the
// vote, and the candidates with their votes, shares and manifestos (clan request 8, answered
// with 206). The player votes for one candidate; a candidate edits his own manifesto.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/ClanVoteListResponse.h"

namespace qx::features::social {

// One candidate. The power figure sits at 14: the template format numbers elements from 1.
class CountryElectionPlayer : public QXRefBehaviour {
  public:
    static constexpr int32_t kPower = 14, kShare = 1, kName = 2, kContribute = 3, kSelf = 5,
                             kManifesto = 6, kVote = 8, kOffice = 11, kTip = 12, kOriginator = 13,
                             kCard = 100, kLimit = 200;
    static constexpr int32_t kShareText = 10903, kContributeText = 10901;
    static constexpr int32_t kPowerAttribute = 105;
    static constexpr int8_t kVoteRequest = 9, kManifestoRequest = 10;

    std::shared_ptr<com::tolvo::messages::ClanOfficerResponse> Response;
    int32_t tipNum = 0;
    float addTipTime = 0.2f;
    int32_t AllVoteNum = 1;
    bool isVote = false;

    void SetResponse(std::shared_ptr<com::tolvo::messages::ClanOfficerResponse> candidate);
    void SetIsVote(bool value);
    void Init();
    void OnVote();
    void OnSubmit();
    // Tips shown so far (for the dump and tests).
    int32_t TipsShown() const { return tipsShown_; }

  protected:
    void _OnAwake() override;

  private:
    void addVoteTip();
    int32_t tipsShown_ = 0;
    bool tipRunning_ = false;
};

class CountryElectionViewer
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanVoteListResponse> {
  public:
    static constexpr int16_t kResponse = 206;
    static constexpr int32_t kCountdownBlock = 3, kRows = 4, kKingTime = 5, kCountdown = 6,
                             kConsume = 7, kVoteBlock = 8, kVoteTime = 9, kKingText = 10,
                             kRowTemplate = 20;
    static constexpr int32_t kEnded = 6102;
    static constexpr int8_t kLoad = 8, kOther = 16;
    static constexpr const char* kTick = "TimeTick";

    std::vector<engine::Ref<CountryElectionPlayer>> playerList;
    std::string helpText;
    int32_t residueTime = 0;
    engine::Vector3 pos;

    void ComponentLoadFinish(const std::string& param);
    void TimeTick();
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
};

void RegisterCountryElection();

}  // namespace qx::features::social
