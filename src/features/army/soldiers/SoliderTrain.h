#pragma once
// Soldier training, a page of the lord viewer: five soldier types, each trained item by item
// (ten items a level) or a whole level at once, and the attributes training gives a type. The
// server decides every result; the page sends request 159 and redraws from response 320.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_PlayerSoldiersTrainAllResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainAttResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainResponse.h"
#include "protocol/QX8_PlayerSoldiersTrainTypeResponse.h"
#include "rx/Disposable.h"

namespace qx::features::army {

using TrainAll = com::tolvo::messages::QX8_PlayerSoldiersTrainAllResponse;
using TrainType = std::shared_ptr<com::tolvo::messages::QX8_PlayerSoldiersTrainTypeResponse>;
using TrainItemRecord = std::shared_ptr<com::tolvo::messages::QX8_PlayerSoldiersTrainResponse>;
using TrainAttributes = std::shared_ptr<com::tolvo::messages::QX8_PlayerSoldiersTrainAttResponse>;

// The state of level entry `index` for a type at `level`: 0 current, 1 trained, 2 ahead.
int8_t LevelState(int32_t index, int32_t level);

class SoliderTrainPage;

class SoliderTrainButton final : public QXRefBehaviour {
  public:
    static constexpr int32_t kLevel = 1, kUpgradeMark = 2;
    TrainType Data;
    void SetData(const TrainType& type);
    // The button's press: the page's type press.
    void OnFunction(int32_t code);
};

class SoliderTrainItem final : public QXRefBehaviour {
  public:
    static constexpr int32_t kActiveMark = 1, kLockMark = 2, kName = 3, kDesc = 4;
    TrainItemRecord Data;
    int8_t state = 0;
    // The item's 1-based place in the dialog.
    int32_t index = 0;
    void SetData(const TrainItemRecord& item, bool highlight);
    void CheckStates(const TrainItemRecord& updated);
    void SetActive(bool shown);
    bool Trained() const { return state == 1; }
};

class SoliderTrainLevelItem final : public QXRefBehaviour {
  public:
    static constexpr int32_t kActiveMark = 1, kText = 2, kBack = 3;
    static constexpr int32_t LevelText = 7013;
    int32_t Index = 0, soliderType = 0;
    int8_t States = 0;
    void SetIndex(int32_t index, int8_t states, int32_t soldierType);
    void OnClickSelf();
};

class SoliderTrainAttrDialog final : public QXRefBehaviour {
  public:
    static constexpr int32_t kTotal = 1, kFirstAttribute = 10, kAttributeLines = 8,
                             kFirstToggle = 31;
    static constexpr int32_t NoAttributesText = 6039;
    engine::Ref<SoliderTrainPage> ParentViewer;
    TrainAttributes Data;
    void SetData(const TrainAttributes& record);
    void OnClickToggle(int32_t soldierType);
    void OnBack() override;

  private:
    void clear();
};

class SoliderTrainDialog final : public QXRefBehaviour {
  public:
    static constexpr int32_t kTitle = 1, kLevelTable = 2, kLevelTemplate = 3, kFirstItem = 10,
                             kItems = 10, kCostLine1 = 21, kCostLine2 = 22, kCost1 = 23,
                             kCost2 = 24, kTrainButton = 25, kQuickButton = 26, kTip = 27,
                             kLevelPanel = 28, kLevelUp = 29;
    static constexpr int32_t TrainCode = 1, QuickCode = 2, ShowAttrCode = 3, RefreshCode = 4,
                             BackCode = 5;
    static constexpr int32_t TitleText = 6022, NoMoneyText = 50004;
    static constexpr int32_t kTopLevel = 11;
    static constexpr float kQuickStep = 0.25f;

    engine::Ref<SoliderTrainPage> ParentViewer;
    TrainType Data;
    std::vector<TrainItemRecord> Datas;
    std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>> upgradeSources;
    bool heldSources = false;
    std::vector<engine::Ref<engine::GameObject>> tmpObjs;
    bool IsQuickUpdating = false;

    void SetData(const TrainType& type, const std::vector<TrainItemRecord>& items, bool quick);
    void UpdateData(const TrainItemRecord& updated);
    void OnFunction(int32_t code);
    void OnClickUpgrade();
    void OnClickQuickUpgrade();
    void OnBack() override;
    void RemoveAllTmpObjs();
    // The item widget at place k (0-based), or none for a template with fewer.
    engine::Ref<SoliderTrainItem> Item(size_t k);
    // Where the level list glides to: the fifth trained level's place, none when none trained.
    bool ScrollTarget(float& y);

  protected:
    void _OnDestroy() override;

  private:
    void holdCosts(const TrainItemRecord& item, bool force);
    void showCosts(bool line1, bool line2, bool buttons);
    void moveMark(size_t k, bool quick);
    void relevel();
    void quickStep(size_t i);
    void setPos(float delay);
    rx::DisposablePtr quick_, scroll_;
};

class SoliderTrainPage final : public QXRefBehaviour {
  public:
    static constexpr int16_t kTrainRequest = 159, kTrainResponse = 320;
    static constexpr int32_t kFirstButton = 1, kTypes = 5, kTrainDialog = 20, kAttrDialog = 21;
    static constexpr int8_t kTypesList = 0, kLevelItems = 1, kTrained = 2, kAttributes = 3,
                            kQuick = 4;

    engine::Ref<SoliderTrainDialog> trainDialog;
    engine::Ref<SoliderTrainAttrDialog> attrDialog;
    TrainType LastestSoliderType;

    void SetData(const std::shared_ptr<TrainAll>& record);
    void OnClickSoliderTrainItem(const TrainType& type);
    void OnClickAttrButton(int32_t soldierType);
    void OnShowAttrDialog();

  private:
    engine::Ref<SoliderTrainAttrDialog> makeAttrDialog();
};

void RegisterSoldierTraining();

}  // namespace qx::features::army
