#pragma once
// The convoy map: every convoy on its numbered line placed from its times, tombs where escort
// troops fell, random talk over them, and the player's own escort state on the main button.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/escort/EscortMarkers.h"
#include "network/GameEventManager.h"
#include "shell/mainui/MiniChatLoan.h"
#include "ui/framework/QXSceneViewer.h"
#include "widgets/Label.h"

namespace qx::features::activity {

struct TalkData {
    uint8_t TalkType = 0;
    std::string Message;
    int16_t MaxTroop = 0, MinTroop = 0, MaxCost = 0, MinCost = 0;
};
// The talk table: groups of six ","-separated parts (type, message, max troops, min troops, max
// cost, min cost); a group whose numbers do not read as numbers is dropped.
std::vector<TalkData> ParseTalkLines(std::string_view text);
// The candidates for a speaker.
std::vector<const TalkData*> TalkCandidates(const std::vector<TalkData>& lines, int32_t type,
                                            int32_t troops, int32_t cost);

class EscortMapView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 97204;
    static constexpr int32_t kMap = 1, kMarkers = 2, kStatus = 3, kSlide = 4, kNames = 20,
                             kTombs = 21, kConvoy = 100, kTomb = 101, kTalk = 102, kCountdown = 103,
                             kFirstLine = 201, kLineEnd = 250, kMainButton = 301, kChatMount = 678;
    static constexpr int32_t kStateTexts = 26008, kTalkTable = 26009, kEscortsFormat = 26012,
                             kCoolingFormat = 26015, kNotOnMap = 26020, kTalkNumbers = 26021;
    static constexpr int32_t kGiftScreen = 68119;
    static constexpr float kTalkLife = 2.f;

    int32_t escortState = 0, escortCount = 0, selfLeftTime = 0, talkRandTime = 0, coolingTime = 0;
    std::map<int32_t, engine::Ref<EscortPlayerItem>> players;
    std::map<int32_t, std::map<int32_t, engine::Ref<EscortTombItem>>> tombs;
    std::optional<std::vector<TalkData>> talkDataList;
    float maxLength = 0;

    engine::Vector3 OnGetPlayerPosition(int32_t line, int32_t travelled, int32_t all);
    void OnRemovePlayer(EscortPlayerItem& marker);
    void OnUpdateTomb(const EscortCtrl::Troops& player, const EscortCtrl::Troop& troop);
    // A line for the speaker drawn from the talk table, empty when none fits.
    const std::string& OnGetTalkMessage(int32_t type, int32_t troops, int32_t cost);
    void OnLoadTalkLabel(const std::string& text, engine::Ref<engine::Transform> parent);
    void OnUpdateTime();
    void ActiveTalk();
    void ResetTalkTime();
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnFunction(int keyEvent) override;
    void _OnCachePush() override;
    void _OnCachePop() override;

  private:
    void OnInitPlayerList(const std::map<int32_t, EscortCtrl::Troops>& list);
    void OnClearPlayerList();
    void OnUpdatePlayer(const EscortCtrl::Troops& record);
    void OnAttackPlayer(int32_t userId);
    void OnUpdateState(int32_t state, int32_t count, int32_t cooling);
    void OnUpdateSelfPlayer(const EscortCtrl::Troops& record);
    void AddPlayer(const EscortCtrl::Troops& record);
    void ShowStatus();
    template <class Item>
    void Clip(Item& item);
    int32_t TalkNumber(int32_t key);
    // Each line's start, by line number (read from the template once it is found).
    std::vector<std::optional<engine::Vector3>> startPos_;
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
    shell::mainui::MiniChatLoan chat_;
    // A talk label and its text, found once.
    struct TalkLabelSlot {
        engine::Ref<engine::GameObject> label;
        engine::Ref<widgets::Label> text;
    };
    // Talk labels past their time, hidden where they stood (gone with their marker).
    std::vector<TalkLabelSlot> talkPool_;
    // The talk numbers (chance, speakers, tomb chance, turn lengths), read once.
    std::optional<std::array<int32_t, 6>> talkNumbers_;
    // The markers' users in order, made again when markers come or go; and what each talk turn
    // reuses: the speakers drawn, a tomb's troops.
    std::vector<int32_t> userOrder_, speakers_, troops_;
    bool usersChanged_ = true;
    // The labels on show, each with the game time its two seconds end, earliest first; looked
    // at each frame (a wait started per turn cost more than the turn's own work).
    struct ShownTalk {
        TalkLabelSlot slot;
        float due = 0;
    };
    std::vector<ShownTalk> talkShown_;
    void HideTalkDue();
};

void RegisterEscortMapView();

}  // namespace qx::features::activity
