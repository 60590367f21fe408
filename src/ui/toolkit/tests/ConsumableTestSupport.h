#pragma once
// Shared pieces of the counter, cost-cell and obtain-guide tests: item cells from the content's
// template, a loader that serves engine templates by id on the next frame, and the constants
// those views and the cell read.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::consumabletest {

namespace msg = com::tolvo::messages;

// Serves engine templates by id one frame after the request; unknown ids answer with an error.
class FrameLoader final : public IQXL {
  public:
    std::map<int32_t, std::shared_ptr<const engine::Template>> templates;
    std::vector<int32_t> requests;

    void Add(int32_t id, const std::string& json) {
        templates[id] = engine::Template::Parse(json, std::to_string(id));
    }
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType, engine::Vector3,
                                     engine::Quaternion, engine::Transform* parent,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        requests.push_back(id);
        engine::Ref<engine::Transform> under(parent);
        QXTickHelper::Waitfor(
            QXTickHelper::Action([this, id, under, onLoaded, hadParent = parent != nullptr] {
                auto it = templates.find(id);
                if (it == templates.end()) {
                    InvokeGuarded(onLoaded, engine::Ref<engine::Object>{}, true);
                    return;
                }
                if (hadParent && !under) return;
                auto go = it->second->Instantiate(under ? under.Get() : nullptr);
                InvokeGuarded(onLoaded, engine::Ref<engine::Object>(go), false);
            }),
            1, FramePoint::UpdatePass);
        return {};
    }
};

// A template of the client's content, by id.
using uitest::ContentTemplate;

inline void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 30);
}

// A pooled item cell from the content's template, under parent when given.
inline engine::Ref<ItemData6> MakeCell(engine::GameObject* parent = nullptr) {
    auto templ = engine::Template::Parse(ContentTemplate(ItemData6::TemplateId), "cell");
    auto go = templ->Instantiate(parent ? &parent->transform() : nullptr);
    return go->GetComponent<ItemData6>();
}

// Whether the cell shows its part.
inline bool PartShown(ItemData6& cell, int32_t part) {
    auto o = cell.RefData()->GetEngineElementSceneObject(part);
    return o && o->activeSelf();
}

// Constants as the tests give them: texts, text maps and int maps.
struct Constants {
    std::map<int32_t, std::string> texts;
    std::map<int32_t, std::map<int32_t, std::string>> textMaps;
    std::map<int32_t, std::map<int32_t, int32_t>> intMaps;
    std::map<int32_t, std::vector<int32_t>> intLists;

    // Through a version manager without tables.
    void Install() const { toolkittest::UseConstants(Dict()); }
    std::shared_ptr<ConstStringDict> Dict() const {
        auto dict = std::make_shared<ConstStringDict>("1");
        auto t = std::make_shared<OrderedMap<int32_t, std::string>>();
        // The cell's have/need formats.
        t->insert_or_assign(ItemData6::ReqText, "{0}/{1}");
        t->insert_or_assign(ItemData6::ReqLessText, "[ff0000]{0}[-]/{1}");
        for (const auto& [k, v] : texts) t->insert_or_assign(k, v);
        dict->set_StrDicts(t);
        auto tm = std::make_shared<
            OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
        for (const auto& [k, m] : textMaps) {
            auto inner = std::make_shared<OrderedMap<int32_t, std::string>>();
            for (const auto& [a, b] : m) inner->insert_or_assign(a, b);
            tm->insert_or_assign(k, inner);
        }
        dict->set_StrDDicts(tm);
        auto im =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>>();
        for (const auto& [k, m] : intMaps) {
            auto inner = std::make_shared<OrderedMap<int32_t, int32_t>>();
            for (const auto& [a, b] : m) inner->insert_or_assign(a, b);
            im->insert_or_assign(k, inner);
        }
        dict->set_I32DDicts(im);
        auto il = std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
        for (const auto& [k, v] : intLists)
            il->insert_or_assign(k, std::make_shared<std::vector<int32_t>>(v));
        dict->set_I32LDicts(il);
        return dict;
    }
};

// An item resource: type 0 with an item detail.
inline std::shared_ptr<msg::QX8_ResourceResponse> Item(int32_t itemId, int32_t num,
                                                       int8_t goodsType = 0) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(int8_t{0});
    r->set_Resource_id(itemId);
    r->set_Num(num);
    auto d = std::make_shared<msg::QX8_ItemDetailResponse>();
    d->set_ItemId(itemId);
    d->set_SingleGoodsType(goodsType);
    r->set_ItemDetail(d);
    return r;
}

// A currency resource of the type.
inline std::shared_ptr<msg::QX8_ResourceResponse> Currency(int8_t type, int32_t num) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>(type);
    r->set_Num(num);
    return r;
}

}  // namespace qx::consumabletest
