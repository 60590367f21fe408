#pragma once
// A texture widget's picture that follows the display language: the bundle's variant for the
// current language when the manifest has one, else the plain bundle; loaded again on each change.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "ui/toolkit/language/LanguageHelper.h"

namespace qx {

class ABSTaskItem4;

class TemplateLocaliztionUITexture : public engine::Behaviour, public ILanguageChange {
  public:
    std::string defaultABName;
    int32_t defaultLangugeId = 0;

    void OnChange() override { SetLanguageOperation(); }
    void SetLanguageOperation() { SetLanguageOperationRuntime(); }
    void SetLanguageOperationRuntime();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnBundle(const std::shared_ptr<ABSTaskItem4>& record);

    // The bundle of the picture shown; its hold on this object goes when another replaces it.
    std::shared_ptr<ABSTaskItem4> bundle_;
};

}  // namespace qx
