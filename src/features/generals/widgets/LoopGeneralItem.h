#pragma once
// A row of up to three general (or heir) cards in another player's general list; a tapped card
// opens that general's screen (or the heir's). The owner recycles rows in a wrapping list.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralStripSeams.h"

namespace qx::features::generals {

class QXGeneralHalfImageItem;

class LoopGeneralItem : public QXRefBehaviour, public IGeneralStripRow {
  public:
    static constexpr int32_t kFightText = 767, kCardPower = 9, kCardScale = 20, kCardMark = 50;
    static constexpr int32_t kGeneralCard = 100030000, kHeirCard = 100030005, kCards = 3;
    using Ready = std::function<void(engine::Ref<LoopGeneralItem>, int32_t)>;

    // 1: the rows show heirs; anything else generals. Shared by every row.
    static inline int8_t GeneralType = 0;

    std::vector<std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>> _generals;
    std::vector<engine::Ref<engine::GameObject>> powers;

    void SetRefData(const engine::Ref<engine::GameObject>& fightTxt, Ready onReady,
                    engine::Ref<LoopGeneralItem> ri, int32_t i);
    void CardLoad(Ready onFinish, engine::Ref<LoopGeneralItem> ri, int32_t a);
    void Init(const std::vector<std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>>& datas);
    void FillCardData();
    int32_t Placed() const { return placed_; }

    void SetCardKind(int8_t kind) override { GeneralType = kind; }
    void StartRow(const engine::Ref<engine::GameObject>& fightText, IGeneralStripRow::Ready onReady,
                  int32_t index) override;
    void ShowGenerals(const IGeneralStripRow::Generals& generals) override { Init(generals); }

  protected:
    void _OnDestroy() override;

  private:
    void place(const engine::Ref<QXGeneralHalfImageItem>& card, float spacing);
    int32_t placed_ = 0;
};

void RegisterLoopGeneralItem();

}  // namespace qx::features::generals
