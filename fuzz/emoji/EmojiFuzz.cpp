// The first bytes choose the region, the size and the switches; the rest is the text. Every pass
// must give whole quads with a texture coordinate and a colour per vertex, emoji untinted, and
// escaped text must lay out exactly as the same text with markup off.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "ui/toolkit/EmojiProvider.h"
#include "ui/toolkit/emoji/UIEmojiLabel.h"
#include "ui/toolkit/emoji/UIEmojiText.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"
#include "widgets/TextMetrics.h"

namespace {

using qx::UIEmojiText;

// Ends with abort rather than assert, so a broken check stops the run even in a build where NDEBUG
// removes asserts.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Answers null for every table, so the constants come from the dictionary that SwitchEmojiOn puts
// in place.
struct NoTables : qx::IVersionManager {
    std::shared_ptr<qx::thrift::Record> GetResVersionData(const std::string&, bool,
                                                          const qx::thrift::RecordInfo&) override {
        return nullptr;
    }
};

// Emoji on: constant 351 set.
void SwitchEmojiOn() {
    auto versions = std::make_shared<NoTables>();
    qx::IVersionManager::SetProvider([versions] { return versions; });
    // The dictionary gets a single integer entry, the emoji switch at 1, and no other constants.
    auto dict = std::make_shared<com::tolvo::messages::ConstStringDict>("1");
    auto ints = std::make_shared<qx::OrderedMap<int32_t, int32_t>>();
    ints->insert_or_assign(qx::UIEmojiLabel::kEmojiSwitch, 1);
    dict->set_I32Dicts(ints);
    qx::ConstDict::Instance().data = dict;
}

// Stands in for the resource loader. Whatever id is asked for, it builds a new object holding the
// same five sprites and one texture, so no content files are needed.
class Atlases final : public qx::IQXL {
  public:
    engine::Ref<engine::Object> Load(const std::type_info&, int32_t id, qx::QXLResType,
                                     engine::Vector3, engine::Quaternion, engine::Transform*,
                                     engine::Ref<engine::Object>, OnLoaded onLoaded, int32_t, bool,
                                     bool) override {
        auto go = engine::GameObject::Create("atlas" + std::to_string(id));
        auto atlas = go->AddComponent<widgets::Atlas>();
        // One value serves as both left and right padding: "abc" gets 2 on top and 1 on each side.
        auto sprite = [](std::string name, int w, int h, int top, int left) {
            widgets::SpriteData s;
            s.name = std::move(name);
            s.width = w;
            s.height = h;
            s.paddingTop = top;
            s.paddingLeft = left;
            s.paddingRight = left;
            return s;
        };
        // The names overlap on purpose of coverage: "a" begins "ab", which begins "abc", so a
        // match has several lengths to choose from, and "[b]" has the shape of a markup tag. At 90
        // high, "big" is taller than the smaller regions Layout sets.
        atlas->sprites = {sprite("ab", 20, 20, 0, 0), sprite("abc", 30, 44, 2, 1),
                          sprite("a", 8, 8, 0, 0), sprite("big", 300, 90, 5, 3),
                          sprite("[b]", 12, 12, 0, 0)};
        atlas->texture = engine::Texture2D::Create(512, 512);
        // The callback runs before Load returns and is the only way the atlas reaches the caller,
        // since the returned reference is empty.
        qx::InvokeGuarded(onLoaded, engine::Ref<engine::Object>(go), false);
        return {};
    }
};

// Built once and shared by all inputs, so the label keeps whatever the previous input set until
// the next one overwrites it. The provider is a singleton that this struct points to but doesn't
// own.
struct World {
    qx::EmojiProviderImpl* provider;
    engine::Ref<qx::UIEmojiLabel> label;
    World() {
        // Three different advances keep line widths from being a plain multiple of the character
        // count: "iW" is 21 wide, "ab" 20.
        widgets::TextMetrics::SetDefaultAdvance(10);
        widgets::TextMetrics::SetAdvance(u'i', 4);
        widgets::TextMetrics::SetAdvance(u'W', 17);
        qx::QXLoader::Loader() = std::make_shared<Atlases>();
        provider = &qx::EmojiProviderImpl::Instance();
        provider->Init([] {});
        SwitchEmojiOn();
        auto go = engine::GameObject::Create("label");
        label = go->AddComponent<qx::UIEmojiLabel>();
        label->SetUseEmoji(true);
        label->SetEmojiProvider(provider);
    }
};

// An empty list passes, which matters because a text may draw nothing.
bool Finite(const UIEmojiText::Verts& v) {
    for (const auto& p : v)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// Sets up the static UIEmojiText from three bytes, wraps the text, then runs the print, measure,
// index and caret passes over both the raw and the wrapped form.
void Layout(std::string_view text, uint8_t a, uint8_t b, uint8_t c, qx::EmojiProvider* p) {
    using T = UIEmojiText;
    // The settings are static and outlive a call, so they are reset before this input's values go
    // in; Update follows once they are set.
    T::Reset();
    T::font = qx::EmojiFont::Default();
    // One byte drives both size and scale: c = 100 gives size 1 + 4 = 5 and, as 100 / 48 is 2 in
    // whole numbers, scale 1.25.
    T::fontSize = 1 + c % 48;
    T::fontScale = 0.25f + static_cast<float>(c / 48) * 0.5f;
    // The width runs from -20 to 745 and is negative for a up to 6, so regions with no room are
    // tried too.
    T::regionWidth = T::rectWidth = static_cast<int>(a) * 3 - 20;
    T::regionHeight = T::rectHeight = static_cast<int>(b & 0x0F) * 20;
    T::encoding = (b & 0x10) != 0;
    T::hasEmojis = (b & 0x20) != 0;
    T::emojiProvider = p;
    T::alignment = static_cast<T::Alignment>((b >> 6) % 5);
    T::emojiAlignment = static_cast<T::EmojiAlignment>(a % 3);
    T::maxLines = a % 4;
    T::spacingX = static_cast<float>(a % 5) - 1;
    T::gradient = (a & 8) != 0;
    T::Update();

    std::string wrapped;
    (void)T::WrapText(text, wrapped, (a & 16) != 0, (a & 32) != 0, (a & 64) != 0);
    for (std::string_view t : {text, std::string_view(wrapped)}) {
        T::Verts gv, ev;
        T::Uvs gu, eu;
        T::Cols gc, ec;
        T::Print(t, gv, &gu, &gc);
        Check(gv.size() % 4 == 0 && gu.size() == gv.size() && gc.size() == gv.size());
        Check(Finite(gv));
        T::PrintEmojis(t, ev, &eu, &ec);
        Check(ev.size() % 4 == 0 && eu.size() == ev.size() && ec.size() == ev.size());
        Check(Finite(ev));
        for (const auto& col : ec) Check(col == engine::Color::white());
        if (!T::hasEmojis) Check(ev.empty());
        engine::Vector2 size = T::CalculatePrintedSize(t);
        Check(std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 0 && size.y >= 0);
        Check(T::CalculateOffsetToFit(t) <= t.size());
        T::Verts pv;
        std::vector<int> pi;
        T::PrintExactCharacterPositions(t, pv, pi);
        // Each index has two positions, which the lookup below relies on to pair them.
        Check(pv.size() == pi.size() * 2);
        int at = T::GetExactCharacterIndex(pv, pi, {static_cast<float>(a), -static_cast<float>(b)});
        // For an empty text the bound is 1 rather than 0.
        Check(at >= 0 && static_cast<size_t>(at) <= std::max<size_t>(t.size(), 1));
        pv.clear();
        pi.clear();
        T::PrintApproximateCharacterPositions(t, pv, pi);
        at = T::GetApproximateCharacterIndex(pv, pi,
                                             {static_cast<float>(b), -static_cast<float>(a)});
        Check(at >= 0 && static_cast<size_t>(at) <= std::max<size_t>(t.size(), 1));
        T::Verts caret, highlight;
        // The modulus is size + 1 so that the place after the last character is reachable and an
        // empty text gives 0. The start may lie after the end: with 4 characters, a = 9 and b = 7
        // give 4 and 2.
        T::PrintCaretAndSelection(t, a % (t.size() + 1), b % (t.size() + 1), caret, &highlight);
        Check(caret.size() == 4 && highlight.size() % 4 == 0);
    }
    Check(UIEmojiText::StripSymbols(text).size() <= text.size());

    // Escaped player text lays out as the raw text does with markup off.
    T::hasEmojis = false;
    // With emoji off in both passes, only markup can make a difference: a raw "[b]" must draw as
    // three plain characters, and its escaped form must match it. Update is called again after
    // each change of encoding.
    T::encoding = false;
    T::Update();
    T::Verts raw, escaped;
    T::Print(text, raw, nullptr, nullptr);
    T::encoding = true;
    T::Update();
    T::Print(widgets::EscapeMarkup(text), escaped, nullptr, nullptr);
    // Exact equality of the floats is fair here, as both passes run with the same font, region and
    // spacing.
    Check(raw == escaped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    // Three bytes are the settings; an input of exactly three tests the empty text.
    if (size < 3) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    Layout(text, data[0], data[1], data[2], world.provider);

    auto& label = *world.label;
    // The label's settings reuse the bytes Layout took. Bit 0 of the first also picks player text
    // below, so player text meets only overflow values 1 and 3: 0xC1 gives overflow 1, effect 3
    // and player text.
    label.set_overflowMethod(static_cast<qx::UIEmojiLabel::Overflow>(data[0] % 4));
    label.set_width(2 + data[1]);
    label.set_height(2 + data[2] / 2);
    // The range is 0 to 39, so unlike Layout this also tries a font size of zero.
    label.set_fontSize(data[2] % 40);
    label.SetEmojiAlignment(static_cast<UIEmojiText::EmojiAlignment>(data[1] % 3));
    label.set_effectStyle(static_cast<qx::UIEmojiLabel::Effect>(data[0] / 64));
    if (data[0] & 1)
        label.set_playerText(text);
    else
        label.set_text(std::string(text));
    (void)label.processedText();
    qx::UIEmojiLabel::Geometry g;
    label.OnFill(g);
    Check(g.verts.size() % 4 == 0 && g.cols.size() == g.verts.size());
    Check(label.emojiGeometry().verts.size() % 4 == 0);
    (void)label.GetCharacterIndexAtPosition({static_cast<float>(data[1]), -5}, (data[2] & 1) != 0);
    (void)label.GetUrlAtCharacterIndex(data[2]);
    (void)label.GetWordAtCharacterIndex(data[1]);
    return 0;
}
