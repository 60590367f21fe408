#pragma once
// A text widget bound to a bind id of the "LocalizationData" table: it shows the current
// language's text and follows language changes.
#include <cstdint>
#include <string>

#include "data/QXLocalizationMgr.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace qx {

// What the widget toolkit's label and text-input field offer to bound texts.
class ILocalizedLabel {
  public:
    virtual ~ILocalizedLabel() = default;
    virtual void set_text(const std::string& text) = 0;
};
class ILocalizedInputField {
  public:
    virtual ~ILocalizedInputField() = default;
    virtual void set_value(const std::string& value) = 0;
};

class QXBindLocalization : public engine::Behaviour, public ILocalization {
  public:
    void SetLocalization(const std::string& nativeName) override;
    // A label gets the text, an input field its value; other widgets are left alone.
    void UpdateText();
    void VisitFields(engine::FieldVisitor& visitor) override;

    int32_t id = 0;
    engine::Ref<engine::Component> bindComp;
    std::string localization = "zh-CN";

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool registered_ = false;
};

}  // namespace qx
