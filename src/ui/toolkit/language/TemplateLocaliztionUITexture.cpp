/*
 * Registers with the language manager for as long as the component lives, and loads the named
 * bundle on waking and on each announced change. The load answers through a callback, which takes
 * the texture from the bundle, swaps the held bundle and shows the picture on the texture widget
 * beside it.
 */
#include "ui/toolkit/language/TemplateLocaliztionUITexture.h"

#include <exception>

#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "update/ABSMgr4.h"
#include "update/ABSTaskItem4.h"
#include "widgets/Sprite.h"

namespace qx {

void TemplateLocaliztionUITexture::Awake() {
    LanguageMgr::Instance().OnRegsiter(this);
    SetLanguageOperationRuntime();
}

void TemplateLocaliztionUITexture::OnDestroy() {
    if (LanguageMgr::HasInstance()) LanguageMgr::Instance().OnUnRegsiter(this);
}

void TemplateLocaliztionUITexture::SetLanguageOperationRuntime() {
    if (defaultABName.empty()) return;
    // The callback may run after this component is destroyed; the checked reference then turns it
    // into a no-op.
    engine::Ref<TemplateLocaliztionUITexture> self(this);
    try {
        ABSMgr4::Instance().Load(ABSMgr4::GetAssetName(defaultABName), 0,
                                 ABSMgr4::Handler([self](std::shared_ptr<ABSTaskItem4> record) {
                                     if (self) self->OnBundle(record);
                                 }));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void TemplateLocaliztionUITexture::OnBundle(const std::shared_ptr<ABSTaskItem4>& record) {
    if (!record) return;
    const engine::Ref<engine::Object> owner(this);
    auto picture = record->Require(owner).As<engine::Texture2D>();
    // The new bundle is required before the old one is let go. When the same record comes back it
    // is not released, as that would drop the hold still in use.
    if (bundle_ && bundle_ != record) bundle_->Release(owner);
    bundle_ = record;
    if (!picture) return;
    if (auto texture = gameObject().GetComponent<widgets::Texture>())
        texture->set_mainTexture(picture);
}

void TemplateLocaliztionUITexture::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("defaultABName", defaultABName);
    v.Field("defaultLangugeId", defaultLangugeId);
}

}  // namespace qx
