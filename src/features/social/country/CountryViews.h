#pragma once
// Views around the country page that talk to the server through the clan request (92): the clan
// war's country notice 68087, the country choice 60801 for a player without a country, and the
// immigration screen 60807.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "network/GameEventManager.h"
#include "protocol/ClanInviteListResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::social {

class CountryNoticeComponent : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68087;
    static constexpr int32_t kInput = 1, kEdit = 2, kTime = 3, kSubmit = 4, kLimit = 100;
    static constexpr int32_t kTimeText = 22743;
    static constexpr int32_t kCountryAttribute = 31, kCabinetAttribute = 167, kLeadRanks = 4;
    static constexpr int8_t kSetNotice = 3;

    std::optional<std::string> inputValue = std::string();
    std::optional<std::string> nowTxtValue;

    void Init(const std::string& notice, int64_t time);
    void OnChangeContent();
    void OnSubmitContent();
    void OnEditorNotice();
    // Whether a submit would send anything: the edited text differs from the one sent last.
    bool CanSubmit() const { return nowTxtValue != inputValue; }

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    OutPtr UpdateNotice(const InputPtr& input);
    // The submit shows greyed while there is nothing new to send.
    void UpdateSubmit();
    GameEventHandler handler_;
};

class CountryEntranceView : public QXSceneViewer<com::tolvo::messages::ClanInviteListResponse> {
  public:
    static constexpr int32_t SceneId = 60801;
    static constexpr int32_t kIcon = 1, kName = 2, kAward = 3, kRecommend = 4, kClanId = 100;
    static constexpr int32_t kGotoText = 20706;
    static constexpr int8_t kList = 0, kJoin = 1;
    static constexpr float kBackSeconds = 2.f;

    std::map<engine::GameObject*, engine::Ref<QXRefData>> _btnDict;

    // An entry's press: the entry at element `entry` (its scene object picks the country).
    void OnFunction(int32_t entry);
    void OnSelected(engine::GameObject* selected);
    void SelectionClan(int32_t clanId);

  protected:
    void _OnAwake() override;
    void _OnInit() override;
};

class CountryImmigrantViewer : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60807;
    static constexpr int32_t kGrid = 50, kConfirm = 102;
    static constexpr int8_t kImmigrate = 7;

    int32_t currentClanId = 0;

    void Init(int32_t selfClanId);
    void OnSelectCountry(int32_t clanId);
    void OnFunction(int32_t code);
};

void RegisterCountryViews();

}  // namespace qx::features::social
