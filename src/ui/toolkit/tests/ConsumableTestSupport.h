#pragma once
// Shared pieces of the counter, cost-cell and obtain-guide tests: a recording item cell behind
// the cell seam, a loader that serves engine templates by id on the next frame, and the
// constants those views read.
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
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "framework/PoolUnit.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/ConsumableSeams.h"
#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::consumabletest {

namespace msg = com::tolvo::messages;

// An item cell that keeps what it is told; the required amount comes from the record's
// extra_num, as the real cell draws it.
class TestCell : public QXRefPoolBehaviour, public IConsumableCell {
  public:
    std::shared_ptr<thrift::Record> record;
    int64_t owned = 0;
    int64_t required = 0;
    std::vector<int32_t> hidden;
    std::map<int32_t, bool> parts;
    float scale = 1;
    OnClick onClick;
    bool clickable = true;
    int lessAsked = 0;

    void SetResponse(std::shared_ptr<thrift::Record> r) override {
        record = std::move(r);
        if (auto res = std::dynamic_pointer_cast<msg::QX8_ResourceResponse>(record))
            required = res->get_Extra_num();
    }
    std::shared_ptr<thrift::Record> GetResponseRecord() const override { return record; }
    void SetItemNum(int64_t v) override { owned = v; }
    int64_t GetItemNum() const override { return owned; }
    void SetItemNumReq(int64_t v) override { required = v; }
    int64_t GetItemNumReq() const override { return required; }
    bool IsLess() override {
        ++lessAsked;
        return owned < required;
    }
    void AddInvisiable(const std::vector<int32_t>& ids) override { hidden = ids; }
    void SetVisiable(int32_t partId, bool visible, bool) override { parts[partId] = visible; }
    void SetScale(float s) override { scale = s; }
    void SetClickEvent(OnClick c) override { onClick = std::move(c); }
    bool CanClickCostItem() override { return clickable; }
    std::vector<int32_t> GetItem6CostShowNodes(const msg::QX8_ResourceResponse&) override {
        return {4, 5};
    }
    engine::Ref<IQXRefData> CellRefData() override { return RefData(); }
    engine::Ref<engine::GameObject> CellObject() override {
        return engine::Ref<engine::GameObject>(&gameObject());
    }
    void Tap() {
        if (onClick) onClick(engine::Ref<IConsumableCell>(this));
    }
    static void Register() { engine::ComponentTypes::Register<TestCell>("TestCell"); }
};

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
inline std::string ContentTemplate(int32_t id) {
    const char* src = std::getenv("QX_SOURCE_DIR");
    auto path = std::filesystem::path(src ? src : ".") / "content" / "templates" /
                (std::to_string(id) + ".json");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 30);
}

// A cell template: a TestCell with an element table holding a have/need label (8).
inline std::string CellJson() {
    return R"({"name": "Cell", "components": [
        {"type": "QXRefData", "fields": {"elements": []}}, {"type": "TestCell"}]})";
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
