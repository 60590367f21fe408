#pragma once
// Small components templates attach to their objects.
#include <cstdint>
#include <string>

#include "engine/Fields.h"
#include "framework/QXBaseBehaviour.h"
#include "widgets/Label.h"

namespace qx {

// Fills the label on its object from the constant dictionary when it wakes.
class ConstStringGetter : public QXBehaviour {
  public:
    // Kept for templates that name it; the lookup writes the label on this object.
    engine::Ref<widgets::Label> label;
    int32_t mainId = 0;
    int32_t secondId = 0;

    void LoadLabel();
    // The text the lookup finds; empty when there is none.
    std::string Lookup() const;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

// Registers the components above under their template names.
void RegisterSmallWidgets();

}  // namespace qx
