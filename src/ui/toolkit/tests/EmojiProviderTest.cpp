// The emoji provider over atlases served by a loader: codes are matched in atlas order.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/EmojiPanel.h"
#include "ui/toolkit/EmojiProvider.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Layout.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;

// Answers each atlas template with a fresh atlas of the sprites given for it; others fail.
class AtlasLoader final : public IQXL {
  public:
    // Sprite names by template id, in atlas order. An id without an entry is a failed load, so
    // clearing the map makes each later load fail.
    std::map<int32_t, std::vector<std::string>> sprites;
    // Recorded before the lookup, so failed requests are listed too.
    std::vector<std::pair<int32_t, QXLResType>> requests;
    std::vector<Ref<GameObject>> made;

    // Answers through onLoaded before returning, so a test needs no frames to wait for an atlas.
    // The returned reference is empty in both cases; the callback's last argument is true for a
    // failure.
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, engine::Vector3,
                             engine::Quaternion, engine::Transform*, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t priority, bool firstPool, bool) override {
        requests.emplace_back(id, type);
        // Holds for each request the provider makes, whichever atlas it asks for.
        EXPECT_EQ(priority, 50);
        EXPECT_TRUE(firstPool);
        auto it = sprites.find(id);
        if (it == sprites.end()) {
            InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
            return {};
        }
        auto go = GameObject::Create("atlas" + std::to_string(id));
        auto atlas = go->AddComponent<widgets::Atlas>();
        // The order of the names is kept because it decides which code wins when two of them fit.
        for (const auto& name : it->second) atlas->sprites.push_back({name, 20, 20});
        atlas->texture = engine::Texture2D::Create(4, 4);
        made.push_back(go);
        InvokeGuarded(onLoaded, Ref<engine::Object>(go), false);
        return {};
    }
};

// The provider is a singleton, so its atlases outlive a single test, while the loader and the
// finished counter are new for each one.
struct EmojiFixture : ::testing::Test {
    std::shared_ptr<AtlasLoader> loader = std::make_shared<AtlasLoader>();
    EmojiProviderImpl& provider = EmojiProviderImpl::Instance();
    int finished = 0;

    void SetUp() override { QXLoader::Loader() = loader; }
    // Takes the fake out of the global slot so that later tests don't load through it.
    void TearDown() override { QXLoader::Loader().reset(); }
    // Sets the matching atlas to the given names and the picker atlas to one sprite, then loads
    // both. The loader answers at once, so finished has already gone up when this returns.
    void Load(std::vector<std::string> names) {
        loader->sprites[EmojiProviderImpl::AtlasTemplate] = std::move(names);
        loader->sprites[EmojiProviderImpl::BigAtlasTemplate] = {"big"};
        provider.Init([this] { ++finished; });
    }
    // Gives "code/sprite" for a symbol that starts exactly at offset and "-" for none, so a case
    // can state its result in one string.
    std::string Match(std::string_view text, int offset) {
        auto s = provider.MatchEmoji(text, offset);
        return s ? s->sequence + "/" + s->spriteName : "-";
    }
};

// Relies on the provider not having been through Init yet, which holds because this is the first
// test of the fixture.
TEST_F(EmojiFixture, NothingMatchesBeforeTheAtlasArrives) {
    EXPECT_FALSE(provider.ExistEmojis("#a"));
    EXPECT_EQ(Match("#a", 0), "-");
    EXPECT_FALSE(provider.EmojiTexture());
    EXPECT_FALSE(provider.EmojiMaterial());
}

TEST_F(EmojiFixture, TheFirstCodeInAtlasOrderWinsAtEachPosition) {
    struct Case {
        std::vector<std::string> order;
        std::string text;
        int offset;
        std::string match;
    };
    // A code is "#" and the sprite name. With "a" before "ab", the text x#ab matches #a at 1 and
    // leaves the b as text; in the other order #ab takes all three characters. In #cry#smile#cr
    // the codes start at 0 and 4, and the cut-off #cr at 10 is none.
    const Case cases[] = {
        {{"a", "ab"}, "x#ab", 1, "#a/a"},
        {{"a", "ab"}, "x#ab", 3, "-"},  // the b stays text
        {{"ab", "a"}, "x#ab", 1, "#ab/ab"},
        {{"ab", "a"}, "x#ab", 2, "-"},  // inside a match
        {{"smile", "cry"}, "#cry#smile#cr", 4, "#smile/smile"},
        {{"smile", "cry"}, "#cry#smile#cr", 10, "-"},
        {{"a.b"}, "#axb#a.b", 0, "-"},  // codes match literally
        {{"a.b"}, "#axb#a.b", 4, "#a.b/a.b"},
    };
    // Each round loads again, so a case sees its own atlas order and nothing of the round before.
    for (const Case& c : cases) {
        Load(c.order);
        EXPECT_EQ(Match(c.text, c.offset), c.match) << c.text << " @" << c.offset;
    }
    EXPECT_TRUE(provider.ExistEmojis(""));
    EXPECT_EQ(provider.EmojiTexture(), provider.EmojiAtlas()->texture);
    // The picker atlas is kept apart from the one used for matching; its sprite comes from Load,
    // not from the case.
    ASSERT_TRUE(provider.EmojiAtlasBig());
    EXPECT_EQ(provider.EmojiAtlasBig()->sprites[0].name, "big");
}

TEST_F(EmojiFixture, ALengthShorterThanTheCodeOrAnEmptyTextGivesNothing) {
    Load({"smile"});
    // The third argument limits how many characters may be read: #smile has 6, so 5 cuts off its
    // last letter. A length of 0 means no characters, not the whole text.
    EXPECT_TRUE(provider.MatchEmoji("#smile", 0, 6));
    EXPECT_FALSE(provider.MatchEmoji("#smile", 0, 5));
    EXPECT_FALSE(provider.MatchEmoji("#smile", 0, 0));
    EXPECT_FALSE(provider.MatchEmoji("", 0));
}

TEST_F(EmojiFixture, LoadingAgainReplacesTheAtlasAndAFailedLoadStillFinishes) {
    Load({"a"});
    // The reference turns false once its object is destroyed, which shows below that the old atlas
    // did not stay behind.
    auto first = provider.EmojiAtlas();
    Load({"b"});
    EXPECT_FALSE(first) << "the old matching atlas is destroyed";
    EXPECT_EQ(Match("#b", 0), "#b/b");
    EXPECT_EQ(Match("#a", 0), "-");
    EXPECT_EQ(finished, 2);
    // From here both atlases fail to load. Init must still call back, or whoever waits for it
    // would hang, and it must drop the previous atlas so that #b stops matching.
    loader->sprites.clear();
    provider.Init([this] { ++finished; });
    EXPECT_EQ(finished, 3);
    EXPECT_FALSE(provider.EmojiAtlas());
    EXPECT_EQ(Match("#b", 0), "-") << "no atlas, no emoji";
    EXPECT_EQ(loader->requests.back().second, QXLResType::TemplateScene);
}

// The picker: a grid at 1 and a button template at 2 with its sprite at 1.
struct PanelFixture : EmojiFixture {
    Ref<GameObject> root = GameObject::Create("picker");
    Ref<EmojiPanel> panel;
    Ref<widgets::Grid> grid;

    void SetUp() override {
        EmojiFixture::SetUp();
        auto table = root->AddComponent<QXRefData>();
        grid = toolkittest::AddElement(*table, *root, EmojiPanel::kGrid)
                   ->AddComponent<widgets::Grid>();
        auto button = toolkittest::AddElement(*table, *root, EmojiPanel::kButton);
        auto buttonTable = button->AddComponent<QXRefData>();
        // Authored, so copies of the button carry it.
        auto icon = GameObject::Create("icon");
        icon->transform().SetParent(&button->transform(), false);
        icon->AddComponent<widgets::Sprite>();
        // Listed in the button's own table, not in the picker's, so the icon's 1 does not clash
        // with the grid's.
        buttonTable->AddItem<GameObject>(1, Ref<engine::Transform>(&icon->transform()));
        button->AddComponent<ChatEmojiItem>();
        // The template itself stays inactive and is not one of the cells the panel counts.
        button->SetActive(false);
        // Added last, so the table already holds the grid and the button whenever the panel reads
        // it.
        panel = root->AddComponent<EmojiPanel>();
    }
};

TEST_F(PanelFixture, OpenBindsAButtonPerPickerSpriteAndAPressHandsOverItsCode) {
    // Opening without a picker atlas still shows the panel, just with no buttons.
    panel->Open();
    EXPECT_TRUE(panel->IsShow);
    EXPECT_TRUE(panel->items.empty()) << "no picker atlas yet";
    Load({"a"});
    // Load has put its own single sprite into the picker atlas; two names replace it and a second
    // Init fetches them. Init also accepts an empty callback.
    loader->sprites[EmojiProviderImpl::BigAtlasTemplate] = {"smile", "cry"};
    provider.Init(nullptr);
    // The callback is bound to a weak reference to this owner, so the owner has to live until the
    // last press.
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> added;
    panel->OnAddEmoji = Callback<void(const std::string&)>(
        std::weak_ptr<const void>(owner), [&](const std::string& code) { added.push_back(code); });
    // The second opening has to end with the same two buttons; adding new ones each time would
    // make four.
    for (int round = 0; round < 2; ++round) {
        panel->Open();
        ASSERT_EQ(panel->items.size(), 2u) << "buttons stay between openings";
        ASSERT_TRUE(panel->items[0]->SpriteData());
        EXPECT_EQ(panel->items[0]->SpriteData()->name, "smile");
        auto icon = panel->items[1]->gameObject().GetComponentInChildren<widgets::Sprite>();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->spriteName(), "cry");
        EXPECT_EQ(icon->atlas(), provider.EmojiAtlasBig());
    }
    // Pressed in reverse order, so the list shows that each button reports its own sprite and not
    // its place in the sequence of presses.
    panel->items[1]->OnClickEmoji();
    panel->items[0]->OnClickEmoji();
    EXPECT_EQ(added, (std::vector<std::string>{"#cry", "#smile"}));
    // A cell that was never given a sprite reports nothing, not a bare "#".
    auto blank = engine::GameObject::Create("blank");
    auto item = blank->AddComponent<ChatEmojiItem>();
    // The blank cell gets a working handler, so its silence comes from the missing sprite and not
    // from a missing listener.
    item->OnGetEmojiName = panel->items[0]->OnGetEmojiName;
    item->OnClickEmoji();
    EXPECT_EQ(added.size(), 2u);
    panel->Close();
    EXPECT_FALSE(panel->IsShow);
}

TEST(EmojiProvider, TheBaseHasNoTexture) {
    // Overrides the matching functions and leaves texture and material to the base, which throws
    // for both.
    struct Bare : EmojiProvider {
        bool ExistEmojis(std::string_view) override { return false; }
        std::optional<Symbol> MatchEmoji(std::string_view, int, int) override {
            return std::nullopt;
        }
        const std::vector<Emoji>& GetAllEmojis() override { return none; }
        // GetAllEmojis returns a reference, so the empty list has to be a member that outlives the
        // call.
        std::vector<Emoji> none;
    } bare;
    EXPECT_THROW(bare.EmojiTexture(), NotImplementedException);
    EXPECT_THROW(bare.EmojiMaterial(), NotImplementedException);
}

}  // namespace
}  // namespace qx
