#pragma once
// The window frame around a full-screen view: background image or plain colour, title, the back
// button in the placement the device asks for, the left bar of attribute counters the record lists
// and the right bar the record lists and the screen adds to while it is open; the open and close
// animations; back and help routed to the callbacks. Frames are pooled: one given back drops
// everything a screen added and is set up afresh by the next record.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/QXUIBackgroundCounters.h"
#include "uirecords/QXUIBackgroundData.h"
#include "uirecords/QXUIRect.h"
#include "widgets/EventDelegate.h"

namespace qx {

class QXUIBackground : public QXRefThriftPoolBehaviour<com::tolvo::messages::QXUIBackgroundData>,
                       public IQXUIBackground {
  public:
    enum class AttributeType : int32_t { PlayerAttribute = 0, BagItem = 1 };

    static constexpr int TitleLabel = 1;
    static constexpr int Framework = 2;
    static constexpr int BackButton = 3;
    static constexpr int LeftBackButton = 5;
    static constexpr int WindowBackButton = 6;
    static constexpr int LeftBar = 20;
    static constexpr int RightBar = 21;
    static constexpr int BackgroundTexture = 30;
    static constexpr int PlainBackground = 31;
    static constexpr int FadedElement = 32;
    static constexpr int OpenAnim = 50;
    static constexpr int CloseAnim = 51;
    static constexpr int LeftCounterModel = 100;
    static constexpr int AttributeCounterModel = 101;
    static constexpr int BagCounterModel = 103;
    static constexpr int32_t ImagePriority = 50;
    // Constant integer map: resource type to the player attribute that shows it.
    static constexpr int32_t ResourceAttributeMap = 100018;

    std::vector<widgets::EventDelegate> onBack;
    std::vector<widgets::EventDelegate> onHelp;
    std::vector<engine::Ref<QXPlayerAttributeItem>> leftAttributes;
    std::vector<engine::Ref<QXRefBehaviour>> rightAttributes;

    // ---- the screen's seam
    void SetBackEvent(std::function<void()> callback) override;
    void SetBackgroundData(
        std::shared_ptr<com::tolvo::messages::QXUIBackgroundData> data) override {
        SetQXThriftData(std::move(data));
    }
    void PlayAnimOn(std::function<void()> action) override;
    void PlayAnimOff(std::function<void()> action) override;
    void SetOnBack(std::function<void()> callback) override { SetBackEvent(std::move(callback)); }
    void SetOnHelp(std::function<void()> callback) override { SetHelpEvent(std::move(callback)); }

    void SetHelpEvent(std::function<void()> callback);
    void OnBack() override;
    void OnHelp();
    // Taps on the background reach no handler.
    void DisableBackgroundCloseEvent();
    void SetBackground(int32_t backgroundImage);
    void SetTitle(const std::string& title);
    // Position in thousandths (unset coordinates kept), width and height, scale factor in
    // thousandths on x and y.
    static void SetRect(engine::GameObject& w, const com::tolvo::messages::QXUIRect& data);

    void AddRightAttribute(AttributeType type,
                           const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& data);
    void RemoveRightAttribute(
        AttributeType type,
        const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& data);
    // The first bag counter of the right bar bound to this very record; none otherwise.
    engine::Ref<engine::GameObject> GetRightAttributeItem(
        const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& data);

    void OnPoolPop() override;
    void OnPoolPush() override;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnInit() override;

  private:
    // Shows the back button the device asks for and gives it the guide id.
    void ChooseBackButton(int32_t guid);
    int32_t AttributeOfResource(const com::tolvo::messages::QX8_ResourceResponse& data) const;
    void BindLeft();
    void BindRight();
    void LayoutBar(int id);
};

// Makes the frame and its counters known to templates, with the names their buttons call.
void RegisterWindowFrame();

}  // namespace qx
