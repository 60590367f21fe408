#pragma once
// Another player's details: the character card and the player's generals (or heirs) in rows of
// three, from the player-detail query's details answer.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace widgets {
class WrapList;
}

namespace qx {
class IGeneralStripRow;
}

namespace qx::features::shop {

// The character component (6401001): name, fight power, half-length portrait, title, nobility,
// the description lines and the attribute card.
class OtherPlayerCharaterInfo : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6401001;
    enum Element : int32_t {
        kName = 1,
        kFighting = 2,
        kOfficial = 4,
        kNobility = 5,
        kFirstDesc = 6,
        kPortrait = 12,
        kCard = 100,
    };
    void Init(const com::tolvo::messages::QueryPlayerDetailResponse& response);
};

// The general list (6401002): a wrapping list of up to five strip rows, three generals a row.
class OtherPlayerGeneralInfo : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6401002;
    static constexpr int32_t kFightTextTemplate = 640100201;
    static constexpr int32_t kWrap = 2, kScroll = 3, kFirstRow = 100, kRowCount = 5, kPerRow = 3;
    static constexpr float kSortDelay = 1.f;
    using Generals = std::vector<std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>>;

    // 1: heirs' cards; set before Init.
    int8_t cardKind = 0;

    void Init(const Generals& generals);
    int32_t Rows() const { return rows_; }
    // The generals of real row r (3r to 3r + 2).
    Generals RowGenerals(int32_t r) const;

  protected:
    void _OnDestroy() override;

  private:
    void Build();
    void OnRowReady(int32_t i);
    void OnInitializeItem(engine::GameObject& row, int32_t realIndex);
    void SortRows();
    IGeneralStripRow* Row(int32_t i);
    Generals generals_;
    int32_t rows_ = 0;
    std::vector<bool> started_ = std::vector<bool>(kRowCount, false);
    engine::Ref<engine::GameObject> fightText_;
    bool loadingFightText_ = false;
    rx::DisposablePtr sort_;
};

class OtherPlayerDetailInfoView
    : public QXSceneViewer<com::tolvo::messages::QueryPlayerDetailResponse> {
  public:
    static constexpr int32_t SceneId = 64010;
    static constexpr int32_t kFrameTemplate = 6800301;
    enum Element : int32_t { kFrameMount = 1, kGeneralsMount = 2, kCharacterMount = 4 };
    static constexpr int8_t kDetails = 0;

    // 1 (heirs) before the details query for children.
    void SetGeneralType(int8_t type);
    int8_t GeneralType() const { return generalType_; }

    engine::Ref<OtherPlayerCharaterInfo> character;
    engine::Ref<OtherPlayerGeneralInfo> generals;

  protected:
    // The components load in place of the opening animation.
    void PlayAnimOn(std::function<void()> callback) override;
    // Answers for the profile (the same record type) are not this screen's: they are not kept.
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& record) override;
    void _OnInit() override;

  private:
    void FillCharacter();
    void FillGenerals();
    bool HasDetails() const;
    bool loading_ = false;
    int8_t generalType_ = 0;
};

void RegisterOtherPlayerDetailInfo();

}  // namespace qx::features::shop
