/*
 * Keeps a widget's text in step with the manager's language. Awake registers the behaviour, the
 * manager calls back through SetLocalization, and UpdateText fetches the text for id and writes it
 * to the widget.
 */
#include "data/QXBindLocalization.h"

#include "engine/Fields.h"

namespace qx {

void QXBindLocalization::Awake() {
    if (id == 0 || !bindComp) return;
    // Regist calls SetLocalization before it returns, so id and bindComp must be set by now.
    QXLocalizationMgr::Instance().Regist(this, true);
    registered_ = true;
}

void QXBindLocalization::OnDestroy() {
    if (registered_ && QXLocalizationMgr::HasInstance())
        QXLocalizationMgr::Instance().Unregist(this);
    registered_ = false;
}

void QXBindLocalization::SetLocalization(const std::string& nativeName) {
    localization = nativeName;
    UpdateText();
}

void QXBindLocalization::UpdateText() {
    std::string text;
    // Without a text for this id the widget keeps what it shows.
    if (!QXLocalizationMgr::Instance().TryGetText(id, text)) return;
    auto* widget = bindComp.Get();
    if (auto* label = dynamic_cast<ILocalizedLabel*>(widget)) {
        label->set_text(text);
    } else if (auto* input = dynamic_cast<ILocalizedInputField*>(widget)) {
        input->set_value(text);
    }
}

void QXBindLocalization::VisitFields(engine::FieldVisitor& visitor) {
    engine::Behaviour::VisitFields(visitor);
    visitor.Field("id", id);
    visitor.Field("bindComp", bindComp);
    visitor.Field("localization", localization);
}

}  // namespace qx
