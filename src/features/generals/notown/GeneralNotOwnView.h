#pragma once
// The screen of a general the player has not recruited: the big card with the fragments towards
// recruiting, and tabs over the skills, the fragments' sources, the fetters and four description
// pages read from the general's record texts. It asks the server for nothing itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::generals {

namespace notown {
// The lines of a description text that have exactly `fields` "#"-separated fields.
std::vector<std::vector<std::string>> Lines(std::string_view text, size_t fields);
}  // namespace notown

class GeneralNotOwnDescItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kType = 2, kName = 3, kDesc = 4;
    void FillData(int32_t icon, const std::string& typeText, const std::string& nameText,
                  const std::string& descText);
};

class QXGeneralNotOwnView : public QXSceneViewer<com::tolvo::messages::QX8_GeneralResponse>,
                            public IGeneralNotOwnScreen {
  public:
    static constexpr int32_t SceneId = IGeneralNotOwnScreen::SceneId;
    static constexpr int32_t kCardMount = 1, kSoulBar = 2, kSoulCount = 3;
    static constexpr int32_t kSkillMount = 101, kFetterMount = 102, kFindMount = 103;
    static constexpr int32_t kTabs = 300, kSkillTab = 301, kSoulTab = 302, kOfficialTab = 303;
    static constexpr int32_t kAwakenTab = 304, kMedalTab = 305, kFetterSub = 400, kFindSub = 401;
    static constexpr int32_t kEmptyFrame = 500, kFrame = 501, kFirstPanel = 502, kLastPanel = 507;
    static constexpr int32_t kFetterPage = 600, kFindPage = 601, kSkillPage = 602;
    static constexpr int32_t kSoulList = 603, kOfficialList = 604, kAwakenRows = 605;
    static constexpr int32_t kAwakenTemplate = 606, kMedalList = 607, kRowTemplate = 53;
    static constexpr int32_t kRelaid = 2000;
    static constexpr int32_t kBigCard = 100030001, kCurrentOfTotal = 1005, kSoulType = 6180;
    static constexpr int32_t kAwakenPotential = 7;

    struct DescData {
        std::string IconId, DescText, TypeText, NameText;
    };

    std::vector<DescData> _descDatas;
    std::vector<engine::Ref<GeneralNotOwnDescItem>> _generalNotOwnDescs1, _generalNotOwnDescs2,
        _generalNotOwnDescs3;
    engine::Ref<QXGeneralHalfImageItem> card;

    // IGeneralNotOwnScreen
    void SetGeneral(const GeneralRecordPtr& general) override { SetQXThriftData(general); }

    void OnFunction(int32_t keyCode);
    void ShowPanel(int32_t showId, const std::function<void()>& finish = nullptr);
    void OnSelectToggle(int32_t toggleId);

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    void buildList(int32_t list, std::vector<engine::Ref<GeneralNotOwnDescItem>>& rows,
                   const std::optional<std::string>& text, int32_t kind);
    void buildAwakening();
    // The card shows the record's general, its fragment progress and count.
    void showCard();
    template <class Page>
    void hand(int32_t element);
    bool cardLoading_ = false;
};

void RegisterNotOwnView();

}  // namespace qx::features::generals
