struct QX8_ExpeditionRequset {
  1: required byte reqType;
  2: optional i32 dungeonId;
} (qx.role = "request", qx.type = "202")

struct QX8_ExpeditionAllReponse {
  1: required byte respType;
  2: optional string uiTitle;
  3: optional string dungeonChapter;
  4: optional list<HeapAward> accumulativeAwards;
  5: optional list<QX8_ExpeditionDungeonPassItem> dungeonPassItems;
  6: optional string fightTip;
  7: optional i32 currentDungeonId;
  8: optional list<MagicCaveRanking> wuHuanRankingList;
} (qx.role = "response", qx.type = "495")

struct QX8_ExpeditionDungeonPassItem {
  1: required i32 dungeonId;
  2: optional string dungeonName;
  3: optional byte state;
  4: optional i32 passImg;
  5: optional string dungeonFightPowerTip;
} (qx.role = "element")
