#pragma once
// The universal item-use dialog (template 69075): what a use gives and what it takes, each resource
// in an item cell, and the use button.
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/QX8_AlmightyResponse.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/QXRefData.h"

namespace qx {

class AlmightyDialogView : public AbstractDialogView {
  public:
    static constexpr int32_t ComponentId = 69075;
    static constexpr int32_t kGains = 1;
    static constexpr int32_t kCosts = 2;
    static constexpr int32_t kBody = 3;
    static constexpr int32_t kName = 4;
    static constexpr int32_t kRow = 10;
    static constexpr int32_t kRowText = 2;
    static constexpr int32_t kUse = 100;
    static constexpr int32_t kWidthPerEntry = 65;
    static constexpr int32_t kColliderHeight = 570;
    static constexpr int16_t AlmightyRequestType = 201;
    static constexpr int32_t ItemTipComponentId = 79992;

    std::shared_ptr<com::tolvo::messages::QX8_AlmightyResponse> responseData;

    static void Open(std::shared_ptr<com::tolvo::messages::QX8_AlmightyResponse> record);

    void _OnInit() override;
    void OnFunction(int32_t code);

  private:
    std::vector<engine::Ref<QXRefData>> gainRows_;
    std::vector<engine::Ref<QXRefData>> costRows_;
};

class ItemDescription;

// The item description tip (template 79992): mounts the item description panel (template
// 6000701) and closes when the panel does.
class ItemDescriptionTip : public AbstractDialogView {
  public:
    static constexpr int32_t ComponentId = 79992;
    static constexpr int32_t PanelTemplateId = 6000701;

    engine::Ref<ItemDescription> itemDescription;

    void _OnInit() override;

  private:
    void Mount(engine::Ref<ItemDescription> panel);
};

void RegisterItemDialogs();

}  // namespace qx
