#pragma once
// A player's icon, name and fight power; key 1 opens the player's profile. Placed by the layouts
// of any feature that shows a player in little (the clan war map's leader cards).
#include <cstdint>
#include <string>

#include "framework/QXBaseBehaviour.h"

namespace qx {

class QXPlayerItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kFightOp = 3, kProfileKey = 1;

    void SetUserId(int32_t id) { _userId = id; }
    int32_t UserId() const { return _userId; }
    void SetIconValue(int32_t icon);
    void SetNameValue(const std::string& name);
    void SetFightOpValue(int32_t fightOp);
    int32_t Icon() const { return _icon; }
    const std::string& Name() const { return _name; }
    int32_t FightOp() const { return _fightOp; }

  protected:
    void _OnFunction(int keyEvent) override;
    virtual void SetIcon(int32_t icon);
    virtual void SetName(const std::string& name);
    virtual void SetFightOp(int32_t fightOp);

  private:
    int32_t _userId = 0;
    int32_t _icon = 0;
    std::string _name;
    int32_t _fightOp = -1;
};

}  // namespace qx
