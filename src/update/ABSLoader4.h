#pragma once
// Loads one bundle for the bundle manager: its direct dependencies first, then the file once the
// manager gives it a slot; its completion handlers then receive the record (none on failure).
// One loader per bundle name for the manager's whole life. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "bundles/AssetBundle.h"
#include "update/ABSTaskItem4.h"

namespace qx {

class ABSMgr4;

enum class ABSLoadState4 : int32_t { None = 0, Loading = 1, Error = 2, Complete = 3 };
std::string ABSLoadState4Name(ABSLoadState4 state);

class ABSLoader4 : public std::enable_shared_from_this<ABSLoader4> {
  public:
    using Handler = Callback<void(std::shared_ptr<ABSTaskItem4>)>;

    // The next creation number; a statics reset sets it back to 0.
    static int32_t& idCounter();

    ABSLoader4(std::weak_ptr<ABSMgr4> mgr, std::string assetName, std::vector<std::string> deps);
    virtual ~ABSLoader4() = default;
    ABSLoader4(const ABSLoader4&) = delete;
    ABSLoader4& operator=(const ABSLoader4&) = delete;

    const int32_t Id;
    const std::string AssetName;
    const std::vector<std::string> Deps;

    // "AssetName=[..]DepLoadCount=[..]Error=[..]State=[..]Bundle=[..]".
    virtual std::string ToString() const;
    // Queue order: negative when this one opens first (higher priority, then older).
    virtual int CompareTo(const ABSLoader4& other) const;
    virtual void Start();
    // The manager gave a slot: open the file.
    virtual void LoadBundle();
    virtual void LoadFromCachedFile();
    virtual void Complete();
    virtual void Error();

    int32_t Prority() const { return _prority; }
    // A different value is stored and raised into the dependencies.
    void SetPrority(int32_t value);
    // Raises every dependency loader below this one's priority to it, recursively; never lowers.
    void RefreshPrority();
    bool IsComplete() const {
        return state == ABSLoadState4::Error || state == ABSLoadState4::Complete;
    }
    // Waits for the next completion (onComplete +=).
    void AddCompleteHandler(Handler handler);
    // The record's unload callback: back to None at priority 0, ready to load again.
    void OnBundleUnload(ABSTaskItem4& record);

    ABSLoadState4 State() const { return state; }
    const std::shared_ptr<ABSTaskItem4>& Task() const { return task; }
    int32_t DepLoadCount() const { return _depLoadCount; }
    bool HasError() const { return _error; }
    const std::string& AbsFilePath() const { return _absFilePath; }
    std::vector<std::shared_ptr<ABSLoader4>> DepLoaders() const {
        return depLoaders.value_or(std::vector<std::shared_ptr<ABSLoader4>>{});
    }
    std::size_t WaitingHandlers() const { return onComplete.size(); }

  private:
    void LoadDepends();
    void CheckDepComplete();
    void OnDepComplete(const std::shared_ptr<ABSTaskItem4>& record);
    void FireEvent();

    std::vector<Handler> onComplete;
    std::shared_ptr<ABSTaskItem4> task;
    std::weak_ptr<ABSMgr4> mgr;
    ABSLoadState4 state = ABSLoadState4::None;
    int32_t _depLoadCount = 0;
    std::shared_ptr<bundles::AssetBundle> _bundle;
    bool _error = false;
    std::string _absFilePath;
    std::optional<std::vector<std::shared_ptr<ABSLoader4>>> depLoaders;
    int32_t _prority = 0;
};

}  // namespace qx
