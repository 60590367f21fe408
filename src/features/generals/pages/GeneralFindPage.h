#pragma once
// Where a general's recruitment fragments come from: one source group per kind, asked for when
// the shown general's fragment item changes. A later answer reuses the groups of the one before.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_FindAllResponse.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/toolkit/ObtainGuide.h"

namespace qx::features::generals {

class QXGeneralFindPageComp
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_FindAllResponse>,
      public IGeneralPage {
  public:
    static constexpr int32_t kGroups = 1, kGroupTemplate = 160002004;
    static constexpr int16_t kFindRequest = 155, kFindAnswer = 316;
    // A general without its fragment item is found by its id less this.
    static constexpr int32_t kFragmentOffset = 90000;

    GeneralRecordPtr General;

    void SetGeneral(const GeneralRecordPtr& general) override;
    void SetGeneralId(int32_t id);
    int32_t GeneralId() const { return _generalId; }
    const std::vector<engine::Ref<FindItemListView>>& Groups() const { return groups_; }
    // The id a general's sources are asked for.
    static int32_t QueriedId(const com::tolvo::messages::QX8_GeneralResponse& general);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    int32_t _generalId = 0;
    std::vector<engine::Ref<FindItemListView>> groups_;
};

void RegisterFindPage();

}  // namespace qx::features::generals
