#pragma once
// Views of the attribute, action and player rows over a hand-built element table, and the
// constants they read.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::toolkittest {

// Texts, text maps and integer maps of the constant dictionary, set up in one go.
class Constants {
  public:
    using Texts = OrderedMap<int32_t, std::string>;
    using Ints = OrderedMap<int32_t, int32_t>;

    Constants() : dict_(std::make_shared<com::tolvo::messages::ConstStringDict>("1")) {}
    Constants& Text(int32_t id, std::string text) {
        texts_->insert_or_assign(id, std::move(text));
        return *this;
    }
    Constants& TextMap(int32_t id, std::initializer_list<std::pair<const int32_t, std::string>> m) {
        textMaps_->insert_or_assign(id, std::make_shared<Texts>(m));
        return *this;
    }
    Constants& IntMap(int32_t id, std::initializer_list<std::pair<const int32_t, int32_t>> m) {
        intMaps_->insert_or_assign(id, std::make_shared<Ints>(m));
        return *this;
    }
    void Use() {
        dict_->set_StrDicts(texts_);
        dict_->set_StrDDicts(textMaps_);
        dict_->set_I32DDicts(intMaps_);
        UseConstants(dict_);
    }

  private:
    std::shared_ptr<com::tolvo::messages::ConstStringDict> dict_;
    std::shared_ptr<Texts> texts_ = std::make_shared<Texts>();
    std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<Texts>>> textMaps_ =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<Texts>>>();
    std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<Ints>>> intMaps_ =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<Ints>>>();
};

// A view object with its element table; children are entered by id with one widget each.
template <class View>
class ViewUnderTest {
  public:
    // An asleep view wakes (and its view with it) at Wake, once its elements are there.
    explicit ViewUnderTest(bool asleep = false) : root_(engine::GameObject::Create("view")) {
        if (asleep) root_->SetActive(false);
        table_ = root_->AddComponent<QXRefData>();
        view_ = root_->AddComponent<View>();
    }
    ~ViewUnderTest() {
        if (root_) engine::DestroyImmediate(engine::Ref<engine::Object>(root_));
    }
    void Wake() { root_->SetActive(true); }
    View& view() { return *view_; }
    engine::Ref<View> ref() { return view_; }
    QXRefData& table() { return *table_; }
    engine::GameObject& root() { return *root_; }

    template <class W>
    engine::Ref<W> Add(int id) {
        auto go = AddElement(*table_, *root_, id);
        return go->template AddComponent<W>();
    }
    engine::Ref<widgets::Label> Label(int id) { return Add<widgets::Label>(id); }
    engine::Ref<widgets::Sprite> Sprite(int id) { return Add<widgets::Sprite>(id); }
    engine::Ref<engine::GameObject> Object(int id) { return AddElement(*table_, *root_, id); }

  private:
    engine::Ref<engine::GameObject> root_;
    engine::Ref<QXRefData> table_;
    engine::Ref<View> view_;
};

}  // namespace qx::toolkittest
