/*
 * Opens asset bundles, makes engine objects from their entries on demand and keeps track of those
 * objects until they are unloaded. A bundle holds its bytes, its index and the instance id last
 * made for each entry; the objects themselves are recorded in one store shared by all bundles and
 * keyed by that id. LoadAsset returns the recorded object while it lives and otherwise builds it
 * through Make. Unload either destroys a bundle's objects or marks them loose, and
 * UnloadUnusedAssets later destroys the loose ones that nobody holds. Asynchronous opens wait in
 * the same store until a frame hook finishes them. The store has no lock, so calls belong on one
 * thread.
 */
#include "bundles/AssetBundle.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "base/StaticReset.h"
#include "engine/Assets.h"
#include "engine/Debug.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace bundles {

// What the facility keeps of every object it made, and the opens in flight.
class AssetStoreAccess {
  public:
    // One object made from a bundle. If own is set, the entry owns the object and deletes it; if
    // it is empty, the object belongs to the engine and has to be destroyed through it.
    struct Loaded {
        engine::Ref<engine::Object> object;
        std::unique_ptr<BundleObject> own;  // the facility's own kinds; engine kinds are engine's
        // Only watches the hold. It expires once the bundle and all callers have let go of their
        // shared copies.
        std::weak_ptr<const void> hold;
        bool loose = false;  // its bundle was closed without it
    };
    struct Store {
        std::unordered_map<int, Loaded> assets;
        std::vector<std::shared_ptr<AssetBundleCreateRequest>> pending;
        // 0 means that no frame hook has been added for this store yet.
        uint64_t hook = 0;
        engine::Ref<engine::GameObject> holder;
        int openBundles = 0;
        int generation = 0;  // grows with every reset: older bundles leave the store alone
    };
    static Store& S() {
        static Store* s = new Store;  // outlives the handles destroyed at exit
        return *s;
    }
    // The fresh store is in place before the old objects are told to forget, so code that runs
    // meanwhile sees an empty store. The facility's own objects are deleted when old goes out of
    // scope; engine objects are only dropped from the record. If the generation was 3 it is now 4,
    // and bundles opened under 3 no longer touch the store.
    static void Reset() {
        Store old = std::move(S());
        S() = Store{};
        S().generation = old.generation + 1;
        for (auto& [id, a] : old.assets)
            if (a.own) a.own->Forget();
    }

    // Takes the entry out of the map before destroying anything, so code set off by the
    // destruction cannot find a half-dead entry. The iterator is invalid afterwards. An own object
    // is deleted when gone leaves scope, after Forget.
    static void Destroy(std::unordered_map<int, Loaded>::iterator it) {
        Loaded gone = std::move(it->second);
        S().assets.erase(it);
        if (gone.own) {
            gone.own->Forget();
        } else {
            engine::DestroyImmediate(gone.object);
        }
    }

    // Templates are built under one inactive holder, so they never wake and are never found.
    static engine::Transform& Holder() {
        auto& s = S();
        if (!s.holder) {
            s.holder = engine::GameObject::Create("[bundle assets]");
            s.holder->SetActive(false);
            // Without this a scene change would take the holder away, and every template under it.
            engine::DontDestroyOnLoad(engine::Ref<engine::Object>(s.holder));
        }
        return s.holder->transform();
    }

    // Finishes the requests of earlier frames: one queued in frame 10 is opened at the first
    // update in frame 11 or later, never in the frame that asked.
    static void Pump() {
        auto& s = S();
        const int frame = engine::Time::frameCount();
        std::vector<std::shared_ptr<AssetBundleCreateRequest>> due;
        std::vector<std::shared_ptr<AssetBundleCreateRequest>> later;
        for (auto& r : s.pending) (r->frame_ < frame ? due : later).push_back(r);
        // Put back before any Finish runs, so a request queued during Finish lands in the new list
        // and is not overwritten.
        s.pending = std::move(later);
        for (auto& r : due) r->Finish();
    }

    static void Queue(std::shared_ptr<AssetBundleCreateRequest> request) {
        auto& s = S();
        if (s.hook == 0) s.hook = engine::Loop::AddHook(engine::FramePoint::Update, [] { Pump(); });
        s.pending.push_back(std::move(request));
    }
};

namespace {
// Ties the store to the common reset, so ResetAllStatics empties it as well.
qx::StaticResetRegistration resetStore([] { AssetStoreAccess::Reset(); });

using Access = AssetStoreAccess;

// Compares exact types, not inheritance. engine::Object fits every kind and BundleObject fits the
// facility's own three; any other base class is refused.
bool Fits(AssetKind kind, const std::type_info& type) {
    if (type == typeid(engine::Object)) return true;
    switch (kind) {
        case AssetKind::Template:
            return type == typeid(engine::GameObject);
        case AssetKind::Text:
            return type == typeid(BundleText) || type == typeid(BundleObject);
        case AssetKind::Blob:
            return type == typeid(BundleBlob) || type == typeid(BundleObject);
        case AssetKind::Texture:
            return type == typeid(engine::Texture2D);
        case AssetKind::Manifest:
            return type == typeid(AssetBundleManifest) || type == typeid(BundleObject);
    }
    return false;
}

// The whole file, or none with the reason; nothing larger than a bundle may be is read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
    std::error_code ec;
    if (path.empty()) {
        error = "no path";
        return false;
    }
    // With an error code a missing path gives false instead of an exception. Links are followed,
    // and a folder ends here too.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // Checked before the resize, so an oversized file never costs the memory for its contents.
    if (size > kMaxBundleBytes) {
        error = std::to_string(size) + " bytes is over the bundle size limit";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    // The file may have shrunk since its size was taken. An empty file passes with an empty text
    // and is left to the index reader to judge.
    if (in.gcount() != static_cast<std::streamsize>(out.size())) {
        error = "short read";
        return false;
    }
    return true;
}

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}
}  // namespace

// ---- manifest object ------------------------------------------------------------------------

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<ManifestBundle> bundles)
    : BundleObject(std::move(name)), bundles_(std::move(bundles)) {}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(bundles_.size());
    for (const auto& b : bundles_) out.push_back(b.name);
    return out;
}

// Goes one level deep only. An unknown bundle gives the same empty list as one without
// dependencies; Contains tells the two apart.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    for (const auto& b : bundles_)
        if (b.name == bundle) return b.dependencies;
    return {};
}

bool AssetBundleManifest::Contains(std::string_view bundle) const {
    for (const auto& b : bundles_)
        if (b.name == bundle) return true;
    return false;
}

// ---- bundles ----------------------------------------------------------------------------------

AssetBundle::AssetBundle(std::string name, std::string bytes, std::vector<BundleEntry> entries)
    : name_(std::move(name)),
      bytes_(std::move(bytes)),
      entries_(std::move(entries)),
      loadedIds_(entries_.size(), 0),
      generation_(Access::S().generation) {
    // Taken back by Unload, provided no reset came in between. loadedIds_ runs parallel to
    // entries_, with 0 for an entry that has no object yet.
    ++Access::S().openBundles;
}

AssetBundle::~AssetBundle() {
    // Objects already handed out survive the bundle: they become loose and are not destroyed.
    if (loaded_) Unload(false);
}

std::shared_ptr<AssetBundle> AssetBundle::Open(std::string bytes, std::string name,
                                               std::string* error) {
    try {
        // The index has to be read before the bytes are moved into the bundle, since its entries
        // are offsets into them.
        auto entries = ReadBundleIndex(bytes);
        return std::shared_ptr<AssetBundle>(
            new AssetBundle(std::move(name), std::move(bytes), std::move(entries)));
    } catch (const BundleFormatError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::string name,
                                                         std::string* error) {
    return Open(std::move(bytes), std::move(name), error);
}

// On failure the message starts with the path, as in "a/b: no such file". error may be null if the
// caller does not want the reason.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path,
                                                       std::string* error) {
    std::string bytes, why;
    if (!ReadWholeFile(path, bytes, why)) {
        if (error) *error = path + ": " + why;
        return nullptr;
    }
    auto bundle = Open(std::move(bytes), FileName(path), &why);
    if (!bundle && error) *error = path + ": " + why;
    return bundle;
}

// Does not touch the file yet, so even a missing one is reported only when a later update finishes
// the request.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest());
    request->path_ = path;
    request->frame_ = engine::Time::frameCount();
    Access::Queue(request);
    return request;
}

void AssetBundleCreateRequest::Finish() {
    // error_ already carries the path, so the log line below needs no more than a prefix.
    bundle_ = AssetBundle::LoadFromFile(path_, &error_);
    if (!bundle_) engine::Debug::LogError("Failed to open the bundle " + error_);
    // Set last and also after a failure: a finished request without a bundle is one that failed.
    done_ = true;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (!loaded_) return out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.name);
    return out;
}

bool AssetBundle::Contains(std::string_view assetName) const {
    if (!loaded_) return false;
    for (const auto& e : entries_)
        if (e.name == assetName) return true;
    return false;
}

// Builds the object for one entry and records it in the store. It does not look for an earlier
// one; that is up to LoadAsset.
engine::Ref<engine::Object> AssetBundle::Make(const BundleEntry& entry) {
    const std::string data = bytes_.substr(entry.offset, entry.size);
    // Every failure ends here: it is logged, and the empty reference returned means that nothing
    // was recorded.
    auto fail = [&](const std::string& why) {
        engine::Debug::LogError("Bundle " + name_ + ": asset " + entry.name + " (" +
                                AssetKindName(entry.kind) + ") does not load: " + why);
        return engine::Ref<engine::Object>();
    };
    std::unique_ptr<BundleObject> own;
    engine::Ref<engine::Object> made;
    switch (entry.kind) {
        case AssetKind::Template:
            try {
                auto tpl = engine::Template::Parse(data, name_ + "/" + entry.name);
                made = engine::Ref<engine::Object>(tpl->Instantiate(&Access::Holder()));
            } catch (const std::exception& e) {
                return fail(e.what());
            }
            break;
        case AssetKind::Text:
            own = std::make_unique<BundleText>(entry.name, data);
            break;
        case AssetKind::Blob:
            own = std::make_unique<BundleBlob>(entry.name, data);
            break;
        case AssetKind::Texture: {
            // The small size is only a start; LoadImage fills the texture from the data.
            auto texture = engine::Texture2D::Create(1, 1);
            if (!texture->LoadImage(data)) {
                // The texture is not in the store yet, so no later unload would find it.
                engine::DestroyImmediate(engine::Ref<engine::Object>(texture));
                return fail("not a PNG or JPEG image");
            }
            texture->set_name(entry.name);
            made = engine::Ref<engine::Object>(texture);
            break;
        }
        case AssetKind::Manifest:
            try {
                own = std::make_unique<AssetBundleManifest>(entry.name, ReadManifest(data));
            } catch (const BundleFormatError& e) {
                return fail(e.what());
            }
            break;
    }
    // The reference points at the object, not at the unique_ptr, so it stays good when own is
    // moved into the store below.
    if (own) made = engine::Ref<engine::Object>(own.get());
    // The number is never read; only the lifetime counts. The bundle keeps the strong copy and the
    // store a weak one, so the hold cannot expire while the bundle is open.
    auto hold = std::make_shared<int>(0);
    holds_.push_back(hold);
    Access::S().assets[made.InstanceId()] =
        Access::Loaded{made, std::move(own), std::weak_ptr<const void>(hold), false};
    return made;
}

// The first entry of that name decides. If its kind does not fit the type, the answer is empty and
// nothing is built.
engine::Ref<engine::Object> AssetBundle::LoadAsset(std::string_view assetName,
                                                   const std::type_info& type) {
    if (!loaded_) return {};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        if (e.name != assetName) continue;
        if (!Fits(e.kind, type)) return {};
        auto& assets = Access::S().assets;
        // The remembered id counts only while the store still has a live object for it. After
        // UnloadAsset, for instance, the lookup fails and the asset is made anew.
        if (loadedIds_[i] != 0) {
            auto it = assets.find(loadedIds_[i]);
            if (it != assets.end() && it->second.object) return it->second.object;
        }
        auto made = Make(e);
        // A failed load leaves 0, so the next call tries again.
        loadedIds_[i] = made ? made.InstanceId() : 0;
        return made;
    }
    return {};
}

// Assets that fail to load are left out, so the result can be shorter than the list of names.
std::vector<engine::Ref<engine::Object>> AssetBundle::LoadAllAssets() {
    std::vector<engine::Ref<engine::Object>> out;
    if (!loaded_) return out;
    std::vector<std::string> names = GetAllAssetNames();
    for (const auto& n : names)
        if (auto a = LoadAsset(n)) out.push_back(a);
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!loaded_) return;
    // Cleared first, so a second call, or one made while the objects are being destroyed, returns
    // at once.
    loaded_ = false;
    auto& s = Access::S();
    // After a reset the remembered ids belong to a store that is gone and the count has started
    // again from zero. Dropping the ids makes the loop below do nothing.
    if (generation_ != s.generation)
        loadedIds_.clear();
    else
        --s.openBundles;
    for (int id : loadedIds_) {
        if (id == 0) continue;
        auto it = s.assets.find(id);
        if (it == s.assets.end()) continue;
        if (unloadAllLoadedObjects) {
            Access::Destroy(it);
        } else {
            it->second.loose = true;
        }
    }
    // Gives up the bundle's own share. From here on, only the holds of callers keep a loose asset
    // from being swept.
    holds_.clear();
    loadedIds_.clear();
    entries_.clear();
    // clear() may keep the buffer; swapping with a fresh string releases the bundle's bytes.
    std::string().swap(bytes_);
}

// Works whether or not the bundle is still open. Objects that did not come from a bundle are left
// alone.
void AssetBundle::UnloadAsset(const engine::Ref<engine::Object>& asset) {
    if (!asset) return;
    if (asset.As<engine::GameObject>()) {
        engine::Debug::LogError("UnloadAsset may only be used on single assets, not on " +
                                asset->ToString());
        return;
    }
    auto& assets = Access::S().assets;
    auto it = assets.find(asset.InstanceId());
    if (it != assets.end()) Access::Destroy(it);
}

// Collects ids first and removes afterwards, because erasing inside the loop would invalidate its
// iterator. Entries whose object is already gone are dropped as well but not counted: with two of
// those and three unused assets the result is 3.
int AssetBundle::UnloadUnusedAssets() {
    auto& assets = Access::S().assets;
    std::vector<int> dead, unused;
    for (auto& [id, a] : assets) {
        if (!a.object) {
            dead.push_back(id);
        } else if (a.loose && a.hold.expired()) {
            unused.push_back(id);
        }
    }
    for (int id : dead) assets.erase(id);
    for (int id : unused) {
        // Looked up again, since destroying an earlier one may have removed this entry.
        auto it = assets.find(id);
        if (it != assets.end()) Access::Destroy(it);
    }
    return static_cast<int>(unused.size());
}

// Callers share one hold per asset: a live one is handed out again, and a new one is made only
// after the last has expired. Null means that the asset is empty or did not come from a bundle.
AssetHold AssetBundle::Hold(const engine::Ref<engine::Object>& asset) {
    if (!asset) return nullptr;
    auto& assets = Access::S().assets;
    auto it = assets.find(asset.InstanceId());
    if (it == assets.end()) return nullptr;
    if (auto held = it->second.hold.lock()) return held;
    auto hold = std::make_shared<int>(0);
    it->second.hold = hold;
    return hold;
}

int AssetBundle::LoadedBundleCount() { return Access::S().openBundles; }

// Entries whose object was destroyed elsewhere stay in the map until UnloadUnusedAssets runs, so
// the map's size would count too many.
int AssetBundle::LiveAssetCount() {
    int n = 0;
    for (const auto& [id, a] : Access::S().assets)
        if (a.object) ++n;
    return n;
}

}  // namespace bundles
