#pragma once
// The where-to-obtain screen: it shows a resource in an item cell with the owned and required
// amounts, asks the server for the sources of that resource and lists them grouped by kind; a
// source runs its goto list or, while closed, shows why.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/PoolUnit.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_FindAllResponse.h"
#include "protocol/QX8_FindResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

// One source of a resource.
class FindItemView : public QXRefThriftBehaviour<com::tolvo::messages::QX8_FindResponse> {
  public:
    static constexpr int32_t ClosedText = 50013;
    static constexpr int32_t MessageTemplate = 50002002;
    static constexpr int32_t MessagePriority = 60;
    static constexpr int32_t CountFormat = 1005;

    // The click on the source.
    void OnFunction(int32_t key);
    // findName "name(detail)" as {name, detail}; without "(" the whole text and "".
    static std::pair<std::string, std::string> SplitName(const std::string& findName);

  protected:
    void _OnInit() override;
};

// The sources of one kind, in up to Max slots.
class FindItemListView : public QXRefPoolBehaviour {
  public:
    static constexpr int Max = 4;
    static constexpr int TitleElement = 1;
    static constexpr int TableElement = 2;
    static constexpr int FilledHiddenElement = 10;
    static constexpr int FirstSlot = 20;

    void List(const std::vector<std::shared_ptr<com::tolvo::messages::QX8_FindResponse>>& group);
    void OnPoolPush() override;

  private:
    void HideSlots();
};

class FindView : public QXSceneViewer<com::tolvo::messages::QX8_FindAllResponse>,
                 public IBagCountListener {
  public:
    using Resource = com::tolvo::messages::QX8_ResourceResponse;
    using Group = std::vector<std::shared_ptr<com::tolvo::messages::QX8_FindResponse>>;
    static constexpr int32_t FindSceneId = 68001;
    static constexpr int32_t GroupTemplate = 160002003;
    static constexpr int16_t FindRequestType = 155;
    static constexpr int32_t OwnedFormats = 100047;
    static constexpr int32_t OwnedAttributes = 100048;
    static constexpr int32_t CurrencyAttributes = 100018;
    static constexpr int32_t CapAttributes = 100049;
    static constexpr int32_t CapFormat = 1005;
    static constexpr int32_t CurrencyIcons = 100043;
    static constexpr int32_t CurrencyNames = 100044;
    static constexpr int32_t SoulName = 2011;
    static constexpr int32_t SoulOffset = 90000;
    static constexpr int8_t SoulGoodsType = 8;
    enum Element : int {
        CellElement = 1,
        OwnedElement = 2,
        CapElement = 3,
        ListElement = 11,
        PanelElement = 12,
    };
    // The cell's parts that show the required amount.
    static constexpr int32_t RequiredParts[] = {8, 9};

    int32_t itemId = 0;
    int8_t resType = 0;
    std::vector<engine::Ref<FindItemListView>> items;

    static void OpenFindView(std::shared_ptr<Resource> resource, int32_t required);
    static void OpenFindGeneral(int32_t generalId);
    static void OpenFindVirtualMoney(int32_t resourceType);
    // The resource for a general the player does not own: its soul item.
    static std::shared_ptr<Resource> SoulResource(int32_t generalId);
    static std::shared_ptr<Resource> VirtualMoneyResource(int32_t resourceType);

    void SetData(std::shared_ptr<Resource> resource, int32_t required);
    void sendRequest(int32_t) {}
    void UpdatePackageNum(int64_t itemNum, int32_t id) override;
    void OnBack() override;

    // Sources grouped by kind, groups in the order their kind first occurs.
    static std::vector<Group> GroupByType(const Group& finds);

  protected:
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    engine::Ref<ItemData6> Cell();
    void ShowAmounts(const Resource& resource);
    bool listening_ = false;
};

// The guide's components and handlers, for templates.
void RegisterObtainGuideComponents();

}  // namespace qx
