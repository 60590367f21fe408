#pragma once
// The player privilege screen: four tabs of privilege types, the level and value at the top, and
// two columns of entries, each with its awards as cells and one button that claims the entry or
// leads elsewhere. While the server names a goto command the columns are inactive and their
// button runs that command instead.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_PlayerBigFunResponse.h"
#include "shell/qq/HoverTips.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::shell::qq {

using BigFunPtr = std::shared_ptr<com::tolvo::messages::QX8_PlayerBigFunResponse>;

// One row of a column.
class WrapData {
  public:
    HoverResourcePtr Data;
    std::shared_ptr<HoverResourceList> Datas;
    int8_t State = 0;
    std::string Name;
    std::string Cmd;
    std::string ButtonName;
    std::string InitButtonName;
    bool ButtonDisable = false;
    bool ButtonNormal = false;
    int32_t PrivilegesType = 0;
    int32_t ItemId = 0;
    bool IsGoto = false;
    bool HasGoto = false;

    static std::shared_ptr<WrapData> Convert(HoverResourcePtr data, std::string name);
    static std::shared_ptr<WrapData> Convert(std::shared_ptr<HoverResourceList> datas,
                                             std::string name);
};
using WrapDataPtr = std::shared_ptr<WrapData>;

class QQPlayerPrivilegesItem : public QXRefBehaviour {
  public:
    static constexpr int kName = 1;
    static constexpr int kDesc = 2;
    static constexpr int kDesc2 = 3;
    static constexpr int kButton = 4;
    static constexpr int kHighlight = 5;
    static constexpr int kSingleShown = 6;
    static constexpr int kSingleMount = 7;
    static constexpr int kCellTemplate = 8;
    static constexpr int kCells = 59;
    static constexpr int kButtonKey = 1;
    static constexpr float kListCellScale = 0.8f;

    int32_t Index = 0;
    HoverDir HoverTipsDir = HoverDir::None;
    WrapDataPtr Resp;
    engine::Ref<QQPlayerPropItem> _propItem;
    std::vector<engine::Ref<QQPlayerPropItem>> _propItems;
    bool _isActive = false;

    void Init(const WrapDataPtr& d, bool isActive);
    void OnFunction(int32_t code);
};

class QQPlayerPrivilegesBPanel : public QXRefBehaviour {
  public:
    static constexpr int kLeftRows = 1;
    static constexpr int kLeftTemplate = 2;
    static constexpr int kActive = 50;
    static constexpr int kInactive = 51;
    static constexpr int kGotoLabel = 3000;
    static constexpr int kClaimLabel = 3001;
    // Goto commands of ticket, senior, share, birthday and customer service.
    static constexpr int kCommandBase = 2222;
    static constexpr int kGotoKey = 100;

    std::vector<WrapDataPtr> wrapDatasLeft;
    std::vector<WrapDataPtr> wrapDatasRight;
    std::vector<engine::Ref<QQPlayerPrivilegesItem>> leftItems;
    std::string _cmd;
    std::map<int, int> dic1{{4, 3}, {3, 6}, {2, 7}};
    std::map<int, int> dic2{{4, 4}, {3, 2}, {2, 8}};
    std::map<int, std::vector<engine::Ref<QQPlayerPrivilegesItem>>> dic3{{4, {}}, {3, {}}, {2, {}}};

    void Init(const BigFunPtr& data, bool isUpdate);
    void Active();
    void UpdateCmd(const std::string& cmd) { _cmd = cmd; }
    void OnFunction(int32_t code);

  private:
    void BindLeft(bool isActive, bool setSide);
    void BindRight(bool isActive, bool setSide);
};

class QQPlayerPrivilegesView
    : public QXSceneViewer<com::tolvo::messages::QX8_PlayerBigFunResponse> {
  public:
    static constexpr int32_t SceneId = 67015;
    static constexpr int kFirstTab = 1;
    static constexpr int kLevel = 5;
    static constexpr int kValue = 6;
    static constexpr int kLevelNameBase = 10;
    static constexpr int kColumns = 101;
    static constexpr int kGotoText = 6666;
    static constexpr int kGotoKey = 100;
    static constexpr int8_t kReqData = 0;
    static constexpr int8_t kReqClaim = 1;

    bool _isInit = true;
    std::optional<int32_t> _pType;
    bool _isUp = false;
    int8_t type = 0;

    void _OnFunction(int key) override;
    void _OnForceground(bool topViewerIsfullScreen) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    HoverTipHost tips_;
};

// A text the template holds at id: a text value, else a label's text; empty without either.
std::string TemplateText(IQXRefData& table, int id);

void RegisterPrivilegeComponents();

}  // namespace qx::shell::qq
