#pragma once
// One line that counts a war event down with its description; hidden once the event is over.
// It ticks only while enabled.
#include <cstdint>

#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanFightEventResponse.h"

namespace qx::features::clanwar {

class ClanFightEventSimpleView
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightEventResponse> {
  public:
    static constexpr int32_t kLine = 1, kFormat = 22731;
    int32_t cdTime = 0;

    void OnUpdate();
    void UpdateCDTime();

  protected:
    void _OnEable() override;
    void _OnDisable() override;
    void _OnInit() override;
};

void RegisterEventSimpleView();

}  // namespace qx::features::clanwar
