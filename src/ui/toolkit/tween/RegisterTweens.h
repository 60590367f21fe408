#pragma once

namespace qx {

// Makes the tweeners, tween groups, sequences, path steps and label animations known to
// templates, with the handler names their events call.
void RegisterTweens();

}  // namespace qx
