#pragma once
// The kinds the battle configuration records name by number: motion states (a byte in the role
// and motion records), target kinds (a byte in skills, motions and camera animations) and buffer
// kinds. The motion states and buffer kinds are shared with the role displays below the battle.
#include <cstdint>
#include <optional>

#include "ui/toolkit/QXRoleSeams.h"

namespace qx {

// The roles or points a skill, a motion command or a camera animation selects.
enum class QXFTargetType : int32_t {
    None = 0,
    Attacker = 1,       // the acting role
    Target = 2,         // the acting role's current target
    FixedPosition = 3,  // a fixed position of the fight grid, by index
    TeamAttacker = 11,  // the current harm list's roles on the acting role's side
    TeamTarget = 12,    // the current harm list's roles on the other side
};

namespace battle {

// A motion state as the records store it: the byte read unsigned. An unset state is None.
inline QXFMotionState MotionStateOf(int8_t stored) {
    return static_cast<QXFMotionState>(static_cast<uint8_t>(stored));
}
inline int8_t StoredMotionState(QXFMotionState state) {
    return static_cast<int8_t>(static_cast<uint8_t>(static_cast<int32_t>(state)));
}

// A target kind as the records store it (sign-extended); a value that names no kind is kept, and
// selects nothing.
inline QXFTargetType TargetTypeOf(int8_t stored) {
    return static_cast<QXFTargetType>(static_cast<int32_t>(stored));
}

// True for the values that select something.
inline bool IsKnownTargetType(QXFTargetType type) {
    switch (type) {
        case QXFTargetType::Attacker:
        case QXFTargetType::Target:
        case QXFTargetType::FixedPosition:
        case QXFTargetType::TeamAttacker:
        case QXFTargetType::TeamTarget:
            return true;
        default:
            return false;
    }
}

}  // namespace battle
}  // namespace qx
