#pragma once
// A page's dialog loaded once at a time: the page's element `mount` (the page itself when its
// template has none) takes the dialog; `loading` is the page's flag, set for the load and cleared
// at its end or failure, and touched only while the page lives.
#include <cstdint>
#include <functional>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {

template <class T, class Page>
void LoadPageDialog(Page& page, int32_t mount, int32_t templateId, bool& loading,
                    std::function<void(engine::Ref<T>)> ready) {
    if (loading) return;
    auto table = page.RefData();
    auto parent = table && table->Exist(mount) ? table->GetEngineElementTransform(mount)
                                               : engine::Ref<engine::Transform>(&page.transform());
    loading = true;
    engine::Ref<Page> self(&page);
    bool* flag = &loading;
    auto done = [self, flag] {
        if (self) *flag = false;
    };
    Utils::LoadComponent<T>(
        templateId, parent,
        [done, ready](engine::Ref<T> dialog) {
            done();
            ready(dialog);
        },
        QXLResType::TemplateUIComponent, {}, done);
}

}  // namespace qx
