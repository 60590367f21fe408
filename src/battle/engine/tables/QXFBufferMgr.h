#pragma once
// The buffer table "QXFBufferDict", by buffer id.
#include "battle/engine/tables/BattleTableBase.h"
#include "battlerecords/QXFBuffer.h"
#include "battlerecords/QXFBufferDict.h"

namespace qx::battle {

class QXFBufferMgr : public BattleDictTable<com::tolvo::messages::QXFBufferDict,
                                            com::tolvo::messages::QXFBuffer, QXFBufferMgr> {};

}  // namespace qx::battle
