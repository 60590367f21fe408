#pragma once
// A pop-up panel that describes one item: its name, an item cell, its description and how many
// the player owns.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "thrift/Record.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Label.h"

namespace qx {

class ItemData6;

class ItemDescription : public QXRefBehaviour {
  public:
    using ResourcePtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;
    static constexpr int kName = 1, kCellParent = 2, kCount = 3, kDesc = 4;
    static constexpr int kOpenAnim = 1000, kCloseAnim = 1001;
    static constexpr int32_t CountTextId = 7050;
    static constexpr int32_t CurrencyAttributeMap = 100018;
    static constexpr int32_t NoAttribute = 506;
    static constexpr int32_t CountShortFrom = 99999;

    Callback<void()> OnClose;

    // Describes the item an existing cell shows.
    void Init(ItemData6& o);
    // Describes the item of a record an item cell accepts.
    void Init(std::shared_ptr<thrift::Record> response);
    // The owned-count text of a resource.
    void ShowCountTip(const ResourcePtr& resp);
    // Plays the closing animation, then destroys the panel.
    void Close();

    // What the player owns of the resource: equipment through the equipment bag, items through
    // the bag, currencies through the player's attributes; 0 when unknown.
    static int64_t OwnedCount(const com::tolvo::messages::QX8_ResourceResponse& resp);

  protected:
    void _OnEable() override;

  private:
    void setUpCell(ItemData6& cell, const std::shared_ptr<thrift::Record>& message);
    void fallbackTexts(int32_t icon);
};

// A general whose weapons need the item, with what is owned and what is needed. The strip's
// cards are the roster's general cards (QXGeneralCard), drawn from `general`.
struct WeaponCostItem {
    std::shared_ptr<thrift::Record> general;
    int32_t HaveNumber = 0;
    int32_t Number = 0;
};

// A card of such a strip, made ready once: its part `part` shown and, under its element
// `holder`, a white count label from its element `labelTemplate` reading `blank`; the label made,
// for its owner to destroy.
engine::Ref<widgets::Label> PrepareWeaponCostCard(engine::GameObject& card, int32_t part,
                                                  int32_t holder, int32_t labelTemplate,
                                                  const std::string& blank);
// The card bound to its entry: the entry's general and `count` in its label under `holder`.
void FillWeaponCostCard(engine::GameObject& card, const WeaponCostItem& entry, int32_t holder,
                        const std::string& count);

// The description panel with a strip of up to six general cards.
class ItemGeneralDescription : public ItemDescription {
  public:
    static constexpr int kWrap = 8, kCardTemplate = 66, kFirstCard = 100, kCardCount = 6;
    // Elements of a card: its label template, the holder of its count label, the part shown.
    static constexpr int kCardLabel = 2, kCardCountHolder = 12, kCardPart = 22;
    static constexpr int32_t CountFormatId = 1005;

    std::vector<engine::Ref<widgets::Label>> labels;

    void ShowGenerals(const std::shared_ptr<std::vector<WeaponCostItem>>& useItemGenerals);
    // maxCount copies of the card template under the wrap content, one after another; the
    // index counts down from maxCount - 1 to 0.
    template <class T>
    void InstantiatePoolObject(int maxCount, std::function<void(engine::Ref<T>, int)> onInst,
                               std::function<void()> onFinish) {
        auto table = RefData();
        for (int i = maxCount - 1; table && i >= 0; --i) {
            QXRefDataExtension::InstantiateAsync<T>(
                *table, kWrap, kCardTemplate,
                Callback<void(engine::Ref<T>)>(Token(), [onInst, i](engine::Ref<T> card) {
                    if (onInst) onInst(card, i);
                }));
        }
        if (onFinish) onFinish();
    }

  protected:
    void _OnDestroy() override;

  private:
    void fillCard(engine::GameObject& card, int realIndex,
                  const std::shared_ptr<std::vector<WeaponCostItem>>& list);
};

void RegisterItemDescriptionComponents();

}  // namespace qx
