#pragma once
// The dialog that names a newly born child: the player types a name or draws one from the
// random-name table; renaming later costs an item, shown in the dialog's cell. The dialog closes
// once the general store reports the new name.
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/StateSeams.h"

namespace qx {

class GetNewChildDialog : public AbstractDialogView, public IGeneralUpdateListener {
  public:
    static constexpr int32_t ComponentId = 60910;
    static constexpr int kInput = 1;
    static constexpr int kCostCell = 3;
    static constexpr int kDrawAnimation = 4;
    // Configuration values of the template.
    static constexpr int kCostItem = 10;
    static constexpr int kCostCount = 11;
    static constexpr int kCostIcon = 12;
    static constexpr int kFirstNameRow = 50;
    static constexpr int kNameRowCount = 51;

    static constexpr int32_t kDescriptionPanel = 6000701;
    static constexpr float kPanelZ = -750;
    static constexpr float kDrawTime = 0.3f;
    static constexpr int32_t kChildrenRequest = 232;
    static constexpr int8_t kRenameType = 6;
    static constexpr int32_t kNameAttribute = 22;

    void _OnInit() override;
    // 1 confirm, 2 random name, 10 cost item details.
    void OnFunction(int32_t code);
    void OnSubmit();
    void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& oldValue,
                                int32_t generalId, int32_t attribute,
                                AttributeValueType valueType) override;
    void UpdateItem() {}
    void UpdateItemList() {}

    const std::string& OldName() const { return oldName; }

  protected:
    void _OnDestroy() override;

  private:
    void DrawName();
    void StopListening();

    std::string oldName;
    std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> child_;
    bool listening_ = false;
};

void RegisterGetNewChildComponents();

}  // namespace qx
