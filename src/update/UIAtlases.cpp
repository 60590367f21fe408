/*
 * Loads the atlas bundles that Ids lists and tells every waiting caller once the last of them has
 * answered. For each id the bundle's record comes first, for its texture and its main object's
 * name; then an instance of the template is asked for under the host and given that texture. One
 * shared state holds the count of open bundles, the waiting callbacks and the finished atlases.
 * Success and failure both end in Finish, which lowers the count.
 */
#include "update/UIAtlases.h"

#include <map>

#include "base/Format.h"
#include "base/StaticReset.h"
#include "engine/Assets.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "update/ABSMgr4.h"

namespace qx {
namespace {

// started and pending together tell three phases apart: not begun (false, 0), loading (true, above
// 0) and done (true, 0).
struct State {
    bool started = false;
    int pending = 0;
    std::vector<std::function<void()>> waiting;
    // Ordered by id, so Atlases lists them as Ids does (1, 2, 3) in whatever order the bundles
    // answer.
    std::map<int32_t, engine::Ref<widgets::Atlas>> atlases;
    engine::Ref<engine::GameObject> host;
};

State& S() {
    static State state;
    static StaticResetRegistration reset([] { state = State(); });
    return state;
}

// Must run once per bundle: with three ids the first two calls take pending from 3 to 1 and the
// third runs the callbacks.
void Finish() {
    if (--S().pending > 0) return;
    // Taken out of the state first, so a callback that calls Load again does not touch the list
    // being walked.
    auto waiting = std::move(S().waiting);
    S().waiting.clear();
    for (auto& fn : waiting)
        if (fn) fn();
}

void LoadInstance(int32_t id, const engine::Ref<engine::Texture2D>& texture,
                  const std::string& name);

// The bundle's template, made live under the host, takes the bundle's texture.
void OnBundle(int32_t id, const std::shared_ptr<ABSTaskItem4>& record) {
    if (!record) {
        XLogger::LogError(Format("The UI atlas {0} did not load", id));
        Finish();
        return;
    }
    // Kept for the session: the host never goes, so the record is never swept.
    record->Retain(engine::Ref<engine::Object>(UIAtlases::Host()));
    engine::Ref<engine::Texture2D> texture;
    // Read before the first instance lets the bundle file go.
    for (const auto& asset : record->LoadAllAssets())
        if (auto t = asset.As<engine::Texture2D>()) {
            texture = t;
            break;
        }
    const std::string name =
        record->mainObject() ? record->mainObject()->name() : std::string("UIAtlas");
    // A throw counts as this bundle's answer; otherwise pending would stay above 0 and the callers
    // would wait forever.
    try {
        LoadInstance(id, texture, name);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        Finish();
    }
}

void LoadInstance(int32_t id, const engine::Ref<engine::Texture2D>& texture,
                  const std::string& name) {
    QXLoader::Load<engine::GameObject>(
        id, QXLResType::TemplateUIAtlas, engine::Vector3::zero(), engine::Quaternion::identity(),
        &UIAtlases::Host()->transform(),
        QXLoader::OnLoaded<engine::GameObject>(
            [id, texture, name](const engine::Ref<engine::GameObject>& go, bool error) {
                auto atlas = go && !error ? go->GetComponent<widgets::Atlas>()
                                          : engine::Ref<widgets::Atlas>();
                if (!atlas) {
                    XLogger::LogError(Format("The UI atlas {0} holds no atlas", id));
                } else {
                    // Named as in content, so views can name the atlas a sprite comes from.
                    go->set_name(name);
                    atlas->texture = texture;
                    S().atlases[id] = atlas;
                }
                Finish();
            }),
        {}, QXLoader::MaxPrority, false);
}

}  // namespace

engine::Ref<engine::GameObject> UIAtlases::Host() {
    auto& s = S();
    if (!s.host) {
        s.host = engine::GameObject::Create("UIAtlases");
        engine::DontDestroyOnLoad(s.host);
    }
    return s.host;
}

void UIAtlases::Load(std::function<void()> onDone) {
    auto& s = S();
    // pending is 0 before the first start too, so it means done only together with started.
    if (s.started && s.pending == 0) {
        if (onDone) onDone();
        return;
    }
    if (onDone) s.waiting.push_back(std::move(onDone));
    if (s.started) return;
    s.started = true;
    // The full count is set before the loop: a bundle that answers inside its own Load call would
    // otherwise bring the count to 0 while others are still to be asked for.
    s.pending = static_cast<int>(Ids.size());
    for (int32_t id : Ids) {
        try {
            ABSMgr4::Instance().Load(
                QXLOp::GetResId(id, QXLResType::TemplateUIAtlas), QXLoader::MaxPrority,
                ABSMgr4::Handler(
                    [id](const std::shared_ptr<ABSTaskItem4>& record) { OnBundle(id, record); }));
        } catch (const std::exception& e) {
            XLogger::LogException(e);
            Finish();
        }
    }
}

bool UIAtlases::Loaded() { return S().started && S().pending == 0; }

std::vector<engine::Ref<widgets::Atlas>> UIAtlases::Atlases() {
    // References that test false are left out, so the list can be shorter than Ids.
    std::vector<engine::Ref<widgets::Atlas>> live;
    for (const auto& [id, atlas] : S().atlases)
        if (atlas) live.push_back(atlas);
    return live;
}

}  // namespace qx
