/*
 * Checks that a sprite animation collects atlas frames by name prefix and shows them on the sprite
 * beside it as the loop steps. A helper builds an atlas object and a title object, links the
 * sprite to the atlas and sets rate and looping; the tests then set the prefix, which picks the
 * frames and shows the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "widgets/Sprite.h"
#include "widgets/SpriteAnimation.h"

namespace {

using engine::Ref;

struct Animated {
    Ref<engine::GameObject> atlasObject, object;
    Ref<widgets::Sprite> sprite;
    Ref<widgets::SpriteAnimation> anim;
    ~Animated() {
        // The object that uses the atlas goes first, then the atlas.
        engine::DestroyImmediate(object);
        engine::DestroyImmediate(atlasObject);
    }
};

// An atlas whose names share prefixes in an order that is not the name order.
void Make(Animated& a, int fps, bool loop) {
    a.atlasObject = engine::GameObject::Create("Atlas");
    auto atlas = a.atlasObject->AddComponent<widgets::Atlas>();
    // "120" sorts before "12_a" because the digit 0 precedes the underscore in character order.
    // "x12" holds the digits but does not start with them, so no prefix below picks it.
    atlas->sprites = {{"12_b", 20, 20}, {"12_a", 10, 10}, {"13_a", 5, 5},
                      {"x12", 1, 1},    {"12_c", 30, 30}, {"120", 7, 7}};
    a.object = engine::GameObject::Create("Title");
    a.sprite = a.object->AddComponent<widgets::Sprite>();
    a.sprite->set_atlas(atlas);
    a.anim = a.object->AddComponent<widgets::SpriteAnimation>();
    a.anim->framesPerSecond = fps;
    a.anim->loop = loop;
}

TEST(SpriteAnimation, APrefixPicksItsFramesInNameOrder) {
    struct Case {
        std::string prefix;
        std::vector<std::string> frames;
    };
    const std::vector<Case> cases = {
        {"12_", {"12_a", "12_b", "12_c"}},
        {"12", {"120", "12_a", "12_b", "12_c"}},
        {"13", {"13_a"}},
        {"99", {}},
    };
    Animated a;
    Make(a, 10, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Puts back a name outside all the frame lists, so the check below cannot pass on what the
        // previous case left.
        a.sprite->set_spriteName("x12");
        a.anim->set_namePrefix(c.prefix);
        EXPECT_EQ(a.anim->frames(), c.frames);
        EXPECT_EQ(a.sprite->spriteName(), c.frames.empty() ? "x12" : c.frames.front())
            << "the first frame shows at once; no frame leaves the sprite as it was";
    }
}

TEST(SpriteAnimation, FramesGoByAtTheirRateAndLoopOrStop) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Animated a;
        Make(a, 10, loop);
        a.anim->set_namePrefix("12_");
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            // At 10 frames a second a frame lasts 0.1 s, two of these steps. The first step (0.05
            // s) still shows 12_a, the second reaches 12_b and the fourth 12_c. At 0.3 s the loop
            // returns to 12_a, while a single run stays on 12_c and stops playing.
            engine::Loop::Step(0.05f);
            seen += a.sprite->spriteName() + " ";
        }
        EXPECT_EQ(seen, loop ? "12_a 12_b 12_b 12_c 12_c 12_a 12_a 12_b "
                             : "12_a 12_b 12_b 12_c 12_c 12_c 12_c 12_c ");
        EXPECT_EQ(a.anim->isPlaying(), loop);
        EXPECT_EQ(a.sprite->width(), loop ? 20 : 30) << "each frame takes its own size";
    }
}

}  // namespace
