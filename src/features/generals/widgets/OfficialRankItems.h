#pragma once
// The official-rank ladder's rows: a rank granting an attribute bonus, and the rank granting a
// skill. Both show one rank record; a rank not yet attained is greyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralOfficialResponse.h"

namespace qx::features::generals {

using OfficialRecord = com::tolvo::messages::QX8_GeneralOfficialResponse;

// The page hosting the rows: its upgrade button's highlighted or plain form.
class IOfficialRankPage {
  public:
    virtual ~IOfficialRankPage() = default;
    virtual void SetHighLightUpgrade(bool highlighted) = 0;
};

namespace officialrank {
// The bonus a row shows: the map's last entry's name (string map 100011) and "+value"; an
// empty or missing map names key 0 with "+0".
std::pair<std::string, std::string> Bonus(const OfficialRecord& rank);
}  // namespace officialrank

class OfficialRankAttrItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kSprite = 1, kName = 2, kValue = 3;
    static constexpr int32_t kAttributeNames = 100011;

    // The page, set by the layout (a component serving IOfficialRankPage).
    engine::Ref<engine::Component> ParentView;
    std::shared_ptr<OfficialRecord> mData;

    void SetData(std::shared_ptr<OfficialRecord> data);
    void SetGray(bool gray);
    void VisitFields(engine::FieldVisitor& v) override;
};

class OfficialRankSkillItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kSkillIcon = 1, kName = 2, kMark = 3, kBonusName = 4, kValue = 5;
    static constexpr int32_t kImage = 6;

    engine::Ref<engine::Component> ParentView;
    std::shared_ptr<OfficialRecord> mData;
    std::function<void(engine::Ref<OfficialRankSkillItem>)> CallBack;

    void SetData(std::shared_ptr<OfficialRecord> data);
    void SetGray(bool gray);
    void OnFunction();
    void VisitFields(engine::FieldVisitor& v) override;
};

void RegisterOfficialRankItems();

}  // namespace qx::features::generals
