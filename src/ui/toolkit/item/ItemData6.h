#pragma once
// The one item cell of the client: a pooled view (template 100010000) that shows one resource,
// bag entry, item, weapon or arms piece and reports taps. Views pick the parts that show with
// SetMode or AddInvisiable, bind a record with Response and may set a click callback and a scale.
// The class also answers how much of a resource the player owns and whether costs can be paid.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Callback.h"
#include "engine/Math.h"
#include "framework/IQXRefData.h"
#include "framework/PoolUnit.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "staterecords/Client_ItemDetailResponse.h"
#include "staterecords/Client_ResourceResponse.h"
#include "staterecords/Client_WeaponDetailResponse.h"
#include "staterecords/Client_WuQiDetailResponse.h"
#include "thrift/Record.h"

namespace widgets {
class Atlas;
}

namespace qx {

class ItemData6 : public QXRefPoolBehaviour {
  public:
    using Resource = com::tolvo::messages::QX8_ResourceResponse;
    using ResourcePtr = std::shared_ptr<Resource>;
    using OnClick = Callback<void(ItemData6*)>;
    using OnEndSlider = Callback<void()>;
    // (message text, resource); may be empty.
    using CheckCallback = std::function<void(const std::string&, const ResourcePtr&)>;

    enum class Mode : int8_t { Normal = 1, Cost = 2, Award = 3, Package = 4, Simple = 5 };

    static constexpr int32_t TemplateId = 100010000;
    // The hidden-part lists of the modes are constant int lists ModeListBase + mode.
    static constexpr int32_t ModeListBase = 100100;
    static constexpr int32_t NameColorMap = 100014;
    static constexpr int32_t FrameSpriteMap = 100016;
    static constexpr int32_t CurrencyAttributeMap = 100018;
    static constexpr int32_t UnclickableIconList = 100019;
    static constexpr int32_t BackslashIconList = 100027;
    static constexpr int32_t ReqText = 8004;
    static constexpr int32_t ReqLessText = 8005;
    static constexpr int32_t ExpiredText = 6210;
    static constexpr int32_t NotEnoughText = 50030;
    static constexpr int32_t RecruitableText = 50031;
    static constexpr int32_t ShortThreshold = 99999;

    // Hidden parts of cost cells: with the have/need text, with the needed count only, and of a
    // cell that shows the owned count only.
    static const std::vector<int32_t> BackslashNodeIds;
    static const std::vector<int32_t> NoBackslashNodeIds;
    static const std::vector<int32_t> UseSixNodeIds;

    // The have/need formats, read from the constants once.
    static std::string ItemNumReqStr;
    static std::string ItemNumReqStrLess;

    ItemData6();

    // ---- binding and parts
    const std::shared_ptr<thrift::Record>& Response() const { return response; }
    // A non-null record clears the general flags and the mark, hides the time limit and fills
    // the cell by its type; a null one is only stored.
    void SetResponse(std::shared_ptr<thrift::Record> record);
    template <class T>
    std::shared_ptr<T> GetResponse() const {
        return std::dynamic_pointer_cast<T>(response);
    }
    void SetMode(Mode m);
    void AddInvisiable(const std::vector<int32_t>& ids) { AddInvisiable(true, ids); }
    void AddInvisiable(bool reset, const std::vector<int32_t>& ids);
    bool IsVisiable(int32_t id) const;
    const std::vector<int32_t>& Invisiables() const { return invisiables; }
    void SetVisiable(int32_t id, bool visible, bool force = false);
    void ShowExpandStrTag(bool show);
    void SetClickEvent(OnClick action);
    void OnFunction();
    float Scale() const { return _scale; }
    void SetScale(float s);
    void SetEndSliderAction(OnEndSlider action) { onEndUpdateSlider = std::move(action); }
    void ResetNum();

    // ---- display properties
    const std::string& ItemName() const { return _itemName; }
    void SetItemName(const std::string& value);
    int32_t ItemLevel() const { return _itemLevel; }
    void SetItemLevel(int32_t value);
    int8_t ItemTrail() const { return _itemTrail; }
    void SetItemTrail(int8_t value);
    int32_t ItemIcon() const { return _itemIcon; }
    void SetItemIcon(int32_t value);
    int32_t ItemTinyIcon() const { return _itemTinyIcon; }
    void SetItemTinyIcon(int32_t value);
    const std::string& ItemDesc() const { return _itemDesc; }
    void SetItemDesc(const std::string& value);
    const std::string& ItemTipMessage() const { return _itemTipMsg; }
    void SetItemTipMessage(const std::string& value);
    void SetItemMarkSprite(int32_t value);
    int64_t ItemNum() const { return _itemNum; }
    void SetItemNum(int64_t value);
    int32_t ItemNumReq() const { return static_cast<int32_t>(_itemReqNum); }
    void SetItemNumReq(int32_t value);
    bool IsGray() const { return _isGray; }
    void SetIsGray(bool value);
    bool IsCanUse() const { return _isCanUse; }
    void SetIsCanUse(bool value);
    // Owned below needed, as last shown; colours the needed count red when short, else white.
    bool IsLess();

    int32_t ItemId() const { return _itemId; }
    void SetItemId(int32_t value) { _itemId = value; }
    int32_t GeneralId() const { return _generalId; }
    bool IsGeneralSoul() const { return _isGeneralSoul; }
    bool IsGeneralIcon() const { return _isGeneralIcon; }
    bool IsEnoughReq() const { return _isEnoughReq; }
    int32_t IsCircleIcon = 0;

    // ---- fills, one per record type
    void SetData(const Resource& r);
    void SetData(const com::tolvo::messages::QX8_BagResponse& r);
    void SetData(const com::tolvo::messages::QX8_ItemDetailResponse& r);
    void SetData(const com::tolvo::messages::WeaponDetailResponse& r);
    void SetData(const com::tolvo::messages::QX8_WuQiBagResponse& r);
    void SetData(const com::tolvo::messages::QX8_WuQiDetailResponse& r);
    void SetData(const com::tolvo::messages::Client_ResourceResponse& r);
    void SetData(const com::tolvo::messages::Client_ItemDetailResponse& r);
    void SetData(const com::tolvo::messages::Client_WeaponDetailResponse& r);
    void SetData(const com::tolvo::messages::Client_WuQiDetailResponse& r);
    // The resource fill and, for a general's soul not yet recruited, the recruitment progress.
    void SetAwardData(const ResourcePtr& resource);

    // ---- resource queries
    // 1 item, 3 arms, 2 weapon, else 0 (a currency).
    static int32_t GetResourceType(const Resource& r);
    static int64_t GetQX8_ResourceNum(const Resource& r);
    static bool CheckSelfResources(const ResourcePtr& r, const CheckCallback& callBack);
    static bool CheckSelfResources(const std::vector<ResourcePtr>& list,
                                   const CheckCallback& callBack);
    static std::vector<int32_t> GetItem6CostShowNodes(const Resource& r);
    static bool CanClickCostItem(const ItemData6& cell);

    void OnPoolPush() override;

  private:
    IQXRefData* Table();
    bool Exist(int32_t id);
    void ResetData();
    void UpdateNumReq();
    template <class R>
    void FillItemDetail(const R& r, bool portraitForAll);
    // The texts and icons every detail record shows.
    void FillShown(const std::optional<std::string>& name, const std::optional<std::string>& desc,
                   int32_t level, int8_t trait, int32_t icon, int32_t tinyIcon);
    template <class R>
    void FillWeapon(const R& r);
    template <class R>
    void FillArms(const R& r);
    template <class R>
    void FillResource(const R& r);

    std::shared_ptr<thrift::Record> response;
    std::vector<int32_t> invisiables;
    std::string _itemName;
    int32_t _itemLevel = -1;
    int64_t _itemNum = 0;
    int64_t _itemReqNum = 0;
    int64_t _itemNumTemp = std::numeric_limits<int64_t>::max();
    int64_t _itemReqNumTemp = std::numeric_limits<int64_t>::max();
    OnEndSlider onEndUpdateSlider;
    bool _isGeneralSoul = false;
    bool _isGeneralIcon = false;
    bool _isEnoughReq = false;
    int8_t _itemTrail = -1;
    int32_t _itemIcon = -1;
    engine::Ref<widgets::Atlas> cacheAtlas;
    bool portraitSwapped_ = false;
    // Count and level as the template placed them; a portrait lifts them off its name band.
    std::optional<std::pair<engine::Vector3, engine::Vector3>> countSpots_;
    void PlaceCounts(bool portrait);
    // Needed count, have/need text and bar as the template placed them; a shown name that would
    // share their line pushes them below it.
    std::optional<std::vector<std::pair<int32_t, engine::Vector3>>> needSpots_;
    void PlaceNeeds();
    int32_t _itemTinyIcon = 0;
    std::string _itemDesc;
    std::string _itemTipMsg;
    float _scale = 1;
    int32_t _itemId = 0;
    int32_t _generalId = 0;
    bool _isGray = false;
    bool _isCanUse = false;
    OnClick onClick;
};

// Makes the cell known to templates and its click handler to the trigger delegates.
void RegisterItemCellComponents();

}  // namespace qx
