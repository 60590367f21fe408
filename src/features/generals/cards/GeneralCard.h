#pragma once
// The general card: a pooled view of one general record drawn through its element table. It
// follows the general mirror while registered, holds changes back while frozen and replays them
// on release, and leaves alone the parts its mode or caller hides. The layouts (icon,
// half-length card) override only the display operations they draw differently.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/StateValues.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/GeneralTipSeams.h"

namespace qx::features::generals {

class QXGeneralAbstractItem : public QXGeneralCard,
                              public IUpdateListener<GeneralItemPtr, int32_t>,
                              public IGeneralUpdateListener {
  public:
    using Record = com::tolvo::messages::QX8_GeneralResponse;

    // Elements the base reads or writes.
    static constexpr int32_t kPortrait = 1, kName = 2, kFrame = 3, kLevel = 4, kCategory = 5;
    static constexpr int32_t kStars = 7, kPips = 8, kFightOp = 9, kTroops = 11, kIntro = 17;
    static constexpr int32_t kStateSprite = 18, kScaleNode = 20, kClickArea = 21;
    static constexpr int32_t kDragForwarder = 22;
    static constexpr int32_t kOfficial = 23, kMedal = 25, kMedalLevel = 26;
    static constexpr int32_t kNotRecruited = 40, kSoulBar = 41, kSoulComplete = 42;
    static constexpr int32_t kSoulCount = 43, kRecruited = 50, kFirstWeapon = 51, kName2 = 60;
    static constexpr int32_t kHiddenOnReset = 70, kTag = 80, kExploitMedal = 90, kHonorMedal = 91;
    static constexpr int32_t kExploitTrait = 92, kHonorTrait = 93, kFirstAttribute = 110;
    static constexpr int32_t kLastAttribute = 118, kDesc = 180, kSecondPortrait = 300;

    // Constant tables.
    static constexpr int32_t kPlusCounts = 100013, kStarSprites = 100046, kMedalSprites = 100053;
    static constexpr int32_t kCategorySprites = 100021, kOfficialSprites = 1000811;
    static constexpr int32_t kMedalTraitSprites = 1000141, kCurrentOfTotal = 1005;
    static constexpr int32_t kHiddenConfig = 21802;
    // Lit star sprites are the group's base sprite plus this.
    static constexpr int32_t kLitStarOffset = 50, kStarsPerGroup = 5;
    static constexpr int32_t kStateNotSet = 255, kSoulFull = 1000;

    // One change held back while frozen.
    struct QXGAtrribute {
        AttributeValue val, oldVal;
        int32_t key = 0;
        int32_t attributeType = 0;
        AttributeValueType attributeValueType = AttributeValueType::None;
    };

    // QXGeneralCard
    void SetMode(int32_t mode) override;
    void AddHiddenParts(const std::vector<int32_t>& parts) override { AddInvisiable(false, parts); }
    void SetInvisiableConfig(const std::vector<int32_t>& parts) override { SetInvisiable(parts); }
    void SetGeneralId(int32_t generalId, bool regist) override;
    void SetGeneral(std::shared_ptr<Record> general, bool regist) override;
    void ShowRecord(std::shared_ptr<Record> general) override;
    void SetStarLevel(int32_t level) override;
    void SetClickEvent(Click onClick) override;
    void SetScale(float scale) override;
    void UnRegister() override;
    void SetOnAttributeChange(AttributeChange onChange) override {
        OnAttributeChange = std::move(onChange);
    }
    void SetFrozen(bool frozen) override;
    bool Frozen() const override { return _frozen; }
    void RefreshAttribute() override;
    int32_t GeneralId() const override { return _generalId; }

    // The hidden-part list: replaced (reset) or extended; the constant list `configId`.
    void AddInvisiable(bool reset, const std::vector<int32_t>& ids);
    void SetInvisiable(const std::vector<int32_t>& ids);
    void SetInvisiableConfigId(int32_t configId);
    bool IsVisiable(int32_t id) const;
    void SetGeneralIdProperty(int32_t id);
    // Clicked through the click area.
    void OnFunction();
    void SetStateSprite(int32_t spriteId);

    // Property setters: store, then draw.
    void SetNameValue(const std::string& name);
    void SetLevelValue(int32_t level);
    void SetTraitValue(int32_t trait);
    void SetStarLevelValue(int32_t level);
    void SetFightOpValue(int64_t fightOp);
    void SetHp(int64_t hp) override;
    void SetMaxHp(int64_t maxHp);
    void SetStateValue(int32_t state);
    void SetGeneralSoulProgressValue(int32_t progress);
    void SetTagSpriteValue(int32_t sprite);

    int32_t Mode() const { return currentMode; }
    int32_t Level() const { return _level; }
    int32_t Trait() const { return _trait; }
    int32_t StarLevel() const { return _starLevel; }
    int32_t State() const { return _state; }
    int32_t GeneralSoulProgress() const { return _generalSoulProgress; }
    int64_t FightOp() const { return _fightOp; }
    int64_t MaxHp() const { return _maxHp; }
    const std::string& Name() const { return _name; }
    bool Registered() const { return registed; }
    size_t QueuedChanges() const { return cacheAttributes.size(); }
    const std::vector<int32_t>& Invisiables() const { return invisiables; }

    // IGeneralUpdateListener, IUpdateListener
    void UpdateGeneralAttribute(const AttributeValue& val, const AttributeValue& oldVal,
                                int32_t key, int32_t attributeType,
                                AttributeValueType attributeValueType) override;
    std::optional<int32_t> ListenedGeneralId() const override { return _generalId; }
    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}

    void OnPoolPush() override;

  protected:
    void _OnInit() override;
    void _OnDestroy() override;

    // Display operations the layouts override.
    virtual void SetGeneralIdValue(int32_t) {}
    virtual void SetIcon(int32_t) {}
    virtual void SetName(const std::string& name);
    virtual void SetLevel(int32_t level);
    virtual void SetTrait(int32_t trait);
    virtual void SetMedal(int32_t medal);
    virtual void SetSoliderType(int32_t) {}
    virtual void SetCategory(int32_t category);
    virtual void SetPotential(int32_t) {}
    virtual void SetFightOp(int64_t value);
    virtual void UpdateHp();
    virtual void SetClan(int32_t) {}
    virtual void SetTagSprite(int32_t id);
    virtual void SetState(int32_t state);
    virtual void SetGeneralSoulProgress(int32_t progress);
    virtual void SetOfficial(int32_t rank);
    virtual void SetMilitaryExploitMedal(int32_t id);
    virtual void SetMilitaryExploitMedalTrait(int32_t grade);
    virtual void SetHonorMedal(int32_t id);
    virtual void SetHonorMedalTrait(int32_t grade);
    virtual void SetGeneralDesc(const std::string& text);
    virtual void SetScaleValue(float) {}

    // The element exists in this layout and is not left alone.
    bool Writable(int32_t id);
    // Element 9 may hold a general strip's fight text, whose own table names its label and which
    // the strip fills; the card writes the fight power only where element 9 is a label.
    bool FightLabelWritable();
    void BackgroundInfo();
    void Regist(bool regist);

    AttributeChange OnAttributeChange;
    std::vector<QXGAtrribute> cacheAttributes;
    bool _frozen = false;
    bool registed = false;
    int32_t currentMode = NormalMode;
    std::vector<int32_t> invisiables;
    int32_t _generalId = 0;
    int32_t _icon = 0;
    std::string _name;
    int32_t _level = 0;
    int32_t _trait = -1;
    int32_t _medal = -1;
    int32_t _starLevel = 0;
    int32_t _soliderType = -1;
    int32_t _category = -1;
    int32_t _potential = 0;
    int64_t _fightOp = -1;
    int64_t _hp = 0;
    int64_t _maxHp = 0;
    int32_t _clan = -1;
    int32_t _tagSprite = 0;
    int32_t _state = kStateNotSet;
    int32_t _generalSoulProgress = -1;
    int32_t _official_level = -1;
    int32_t _militaryExploitMedal = -1, _militaryExploitMedalTrait = -1;
    int32_t _honorMedal = -1, _honorMedalTrait = -1;
    std::string _generalDes;
    float _scale = 1.f;
    Click onClick;
};

// The sprite ids of a star row of `points` points at `level`: every point the group's base
// sprite, the first level mod 5 (all five at a multiple of 5, level 0 included) lit.
std::vector<int32_t> StarSprites(int32_t level, int32_t points, int32_t baseSprite);
// The star group of a level: ceil(level / 5).
int32_t StarGroup(int32_t level);

}  // namespace qx::features::generals
