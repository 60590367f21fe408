#include "update/ABSLoader4.h"

#include <exception>

#include "base/StaticReset.h"
#include "framework/XLogger.h"
#include "rx/MainThreadScheduler.h"
#include "update/ABSMgr4.h"
#include "update/ABSSettings.h"
#include "update/InstalledFiles.h"
#include "utility/QXStopWatcher.h"
#include "utility/QXUtility.h"

namespace qx {

std::string ABSLoadState4Name(ABSLoadState4 state) {
    switch (state) {
        case ABSLoadState4::None:
            return "None";
        case ABSLoadState4::Loading:
            return "Loading";
        case ABSLoadState4::Error:
            return "Error";
        case ABSLoadState4::Complete:
            return "Complete";
    }
    return std::to_string(static_cast<int32_t>(state));
}

int32_t& ABSLoader4::idCounter() {
    struct Holder {
        int32_t next = 0;
        Holder() {
            RegisterStaticReset([this] { next = 0; });
        }
    };
    static Holder h;
    return h.next;
}

ABSLoader4::ABSLoader4(std::weak_ptr<ABSMgr4> owner, std::string assetName,
                       std::vector<std::string> deps)
    : Id(idCounter()++),
      AssetName(std::move(assetName)),
      Deps(std::move(deps)),
      mgr(std::move(owner)) {}

std::string ABSLoader4::ToString() const {
    return "AssetName=[" + AssetName + "]DepLoadCount=[" + std::to_string(_depLoadCount) +
           "]Error=[" + (_error ? "True" : "False") + "]State=[" + ABSLoadState4Name(state) +
           "]Bundle=[" + (_bundle ? _bundle->name() : std::string()) + "]";
}

int ABSLoader4::CompareTo(const ABSLoader4& other) const {
    if (other._prority != _prority) return other._prority < _prority ? -1 : 1;
    if (Id != other.Id) return Id < other.Id ? -1 : 1;
    return 0;
}

void ABSLoader4::SetPrority(int32_t value) {
    if (value == _prority) return;
    _prority = value;
    RefreshPrority();
}

void ABSLoader4::RefreshPrority() {
    if (!depLoaders) return;
    for (const auto& dep : *depLoaders) {
        if (dep && dep->_prority < _prority) {
            dep->_prority = _prority;
            dep->RefreshPrority();
        }
    }
}

void ABSLoader4::AddCompleteHandler(Handler handler) { onComplete.push_back(std::move(handler)); }

void ABSLoader4::Start() {
    if (_error) {
        state = ABSLoadState4::Error;
        Error();
        return;
    }
    switch (state) {
        case ABSLoadState4::None:
            state = ABSLoadState4::Loading;
            LoadDepends();
            break;
        case ABSLoadState4::Loading:
            break;
        case ABSLoadState4::Error:
            Error();
            break;
        case ABSLoadState4::Complete:
            Complete();
            break;
    }
}

void ABSLoader4::LoadDepends() {
    _depLoadCount = 0;
    auto owner = mgr.lock();
    if (!Deps.empty() && !depLoaders && owner) {
        std::vector<std::shared_ptr<ABSLoader4>> made;
        made.reserve(Deps.size());
        for (const auto& name : Deps) made.push_back(owner->CreateLoader(name));
        depLoaders = std::move(made);
        RefreshPrority();
    }
    if (depLoaders) {
        // A copy: a dependency that fails at once calls back into this loader while we walk.
        const auto loaders = *depLoaders;
        for (const auto& dep : loaders) {
            if (dep->state != ABSLoadState4::None && dep->state != ABSLoadState4::Loading) continue;
            ++_depLoadCount;
            std::weak_ptr<ABSLoader4> weak = weak_from_this();
            dep->AddCompleteHandler(Handler(std::weak_ptr<const void>(weak_from_this()),
                                            [weak](std::shared_ptr<ABSTaskItem4> record) {
                                                if (auto self = weak.lock())
                                                    self->OnDepComplete(record);
                                            }));
            dep->Start();
        }
    }
    CheckDepComplete();
}

void ABSLoader4::CheckDepComplete() {
    if (_depLoadCount != 0) return;
    if (auto owner = mgr.lock()) owner->Enqueue(shared_from_this());
}

void ABSLoader4::OnDepComplete(const std::shared_ptr<ABSTaskItem4>&) {
    --_depLoadCount;
    CheckDepComplete();
}

void ABSLoader4::LoadBundle() {
    _absFilePath = ABSPaths::GetABSPath4(AssetName);
    utility::StopWatcher::Start(AssetName);
    LoadFromCachedFile();
}

void ABSLoader4::LoadFromCachedFile() {
    auto self = shared_from_this();
    auto request = std::make_shared<std::shared_ptr<bundles::AssetBundleCreateRequest>>();
    rx::MainThreadScheduler::MicroRoutine([self, request]() -> bool {
        if (!*request) {
            if (self->state == ABSLoadState4::Error) return false;
            *request = bundles::AssetBundle::LoadFromFileAsync(self->_absFilePath);
            return true;
        }
        if (!(*request)->isDone()) return true;
        self->_bundle = (*request)->assetBundle();
        utility::StopWatcher::Stop(self->AssetName, "LoadAB [" + self->AssetName + "]::");
        if (self->_bundle) {
            self->Complete();
        } else {
            // A downloaded bundle that fails its own check is fetched again.
            ReportUnreadableDownload(self->_absFilePath);
            self->Error();
        }
        return false;
    });
}

void ABSLoader4::Complete() {
    auto owner = mgr.lock();
    if (!task) {
        if (!owner) {
            // The manager was released while the file opened: nobody keeps the bundle.
            if (_bundle) _bundle->Unload(true);
            _bundle.reset();
            return;
        }
        state = ABSLoadState4::Complete;
        task = owner->CreateBundleInfo(*this, nullptr, _bundle);
        task->SetIsReady(true);
        std::weak_ptr<ABSLoader4> weak = weak_from_this();
        task->onUnloaded = [weak](ABSTaskItem4& record) {
            if (auto self = weak.lock()) self->OnBundleUnload(record);
        };
        if (depLoaders)
            for (const auto& dep : *depLoaders)
                if (dep->task) task->AddDependency(dep->task);
        _bundle.reset();
    }
    FireEvent();
    if (owner) owner->LoadComplete(*this);
}

void ABSLoader4::Error() {
    _error = true;
    state = ABSLoadState4::Error;
    task.reset();
    FireEvent();
    if (auto owner = mgr.lock()) owner->LoadComplete(*this);
}

void ABSLoader4::FireEvent() {
    if (onComplete.empty()) return;
    auto handlers = std::move(onComplete);
    onComplete.clear();
    auto record = task;
    for (const auto& h : handlers) {
        // A failing handler must not keep the others from their answer, nor this loader from
        // giving its slot back.
        try {
            QXUtility::DoCallback(h, record);
        } catch (const std::exception& e) {
            XLogger::LogException(e, "ABSLoader4");
        } catch (...) {
            XLogger::LogError("ABSLoader4: a completion handler failed [" + AssetName + "]");
        }
    }
}

void ABSLoader4::OnBundleUnload(ABSTaskItem4&) {
    task.reset();
    state = ABSLoadState4::None;
    if (_prority != 0) _prority = 0;
}

}  // namespace qx
