#pragma once
// The help tag a point's map item shows while the point's call for help lasts: it counts the
// call down on the one-second tick and hides itself when it runs out. And the animation screen,
// which plays its template's animation and closes a second after any press.
#include <cstdint>
#include <map>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanFightPointResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::clanwar {

class ClanFightHelpTag : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightPointResponse> {
  public:
    int32_t cdTime = 0;
    void OnUpdate();

  protected:
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;
};

class ClanFightAnimView : public QXSceneViewerNoneResponse {
  public:
    static constexpr float kCloseDelay = 1.f;
    static constexpr int32_t kGoOn = 1, kHint = 2;
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int key) override;

  private:
    rx::DisposablePtr closing_;
};

// The map's layout records; nothing fills or reads them yet.
struct ClanFightPoint {
    int32_t id = 0;
    std::vector<int32_t> links;
    std::map<int32_t, int32_t> indexes;
};
struct ClanFightPath {
    int32_t from = 0;
    int32_t to = 0;
};

void RegisterHelpTag();

}  // namespace qx::features::clanwar
