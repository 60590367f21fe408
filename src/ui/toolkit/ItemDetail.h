#pragma once
// The detail popup of a weapon-bag item (screen 69000) with its sale-or-compose sub view, and the
// openers that show items in it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {

enum class ResDetailEventType : int32_t { None = 0, Vend = 1, Compose = 2 };

class ResDetail : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 69000;
    // Constant maps by quality: its text and its frame sprite.
    static constexpr int32_t kQualityTexts = 100014;
    static constexpr int32_t kQualityFrames = 100016;
    static constexpr int32_t kVendText = 6025;
    static constexpr int32_t kComposeText = 6026;
    // Captions of the sub view: this text and the next.
    static constexpr int32_t kVendCaption = 6029;
    static constexpr int32_t kComposeCaption = 6027;
    static constexpr int32_t kOpenGroup = 1000;
    static constexpr int32_t kReopenGroup = 1001;

    using Action = std::function<void()>;
    using SubAction = std::function<void(ResDetailEventType style, int32_t number)>;

    std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse> current;
    bool isOpen = false;
    Action LeftCallBack;
    Action RightCallBack;
    SubAction SubLeftCallBack;
    SubAction SubRightCallBack;
    ResDetailEventType leftStyleSubView = ResDetailEventType::None;
    ResDetailEventType rightStyleSubView = ResDetailEventType::None;
    ResDetailEventType currentStyle = ResDetailEventType::None;
    std::map<ResDetailEventType, std::string> buttonText;
    int32_t volatileNumber = 0;
    int32_t costOrAcquire = 0;
    int32_t maxLimit = 0;

    void Display(std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse> record, Action left,
                 Action right, SubAction subLeft, SubAction subRight, ResDetailEventType leftStyle,
                 ResDetailEventType rightStyle);
    // Only weapon-bag records are drawn.
    void SetData(const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>&) {}
    void SetData(const std::shared_ptr<com::tolvo::messages::QX8_BagResponse>&) {}
    void SetData(const std::shared_ptr<com::tolvo::messages::QX8_ItemDetailResponse>&) {}
    void OnFunction(int32_t code);

    void SetLimit(ResDetailEventType style);
    void SubViewStyle(ResDetailEventType style);
    void SetCostOrAcquire();

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    void FillData(bool subView);
    void ButtonText();
    void OpenSubView(ResDetailEventType style, Action& callback);
    void Answer(SubAction& callback);
};

// Opens the detail popup for an item.
struct ResDetailBagItemHelper {
    static void Display(const std::shared_ptr<com::tolvo::messages::QX8_BagResponse>& record);
    static void Display(const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& record);
    // With selling on the left and composing on the right of the sub view.
    static void Display(const std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>& record);
    // The weapon request the sub view's answer sends: compose (operation 4) or sell (15).
    static void SendSaleOrCompose(const com::tolvo::messages::QX8_WuQiBagResponse& record,
                                  ResDetailEventType style, int32_t number);

    static constexpr int16_t WuQiRequestType = 164;
    static constexpr int8_t kComposeOperation = 4;
    static constexpr int8_t kVendOperation = 15;
};

}  // namespace qx
