struct BossFightMenuResponse {
  1: required byte activityId;
  2: required string bossName;
  3: required i32 icon;
  4: required i32 dateTime;
  5: optional BossFightMenuInspireResponse bossFightMenuInspire;
  6: optional i32 number_of_people;
  7: optional BossFightResponse bossFightResponse;
  8: optional list<PlayerBossFightResponse> bossPlayer;
} (qx.role = "element")

struct BossFightMenuInspireResponse {
  1: optional byte inspire;
  2: optional i32 forcesTime;
  3: optional i32 inspireGold;
  4: optional string inspireGoldProbability;
  5: optional i32 inspireGoldAdd;
  6: optional i32 inspireLegion;
  7: optional string inspireLegionProbability;
  8: optional i32 inspireLegionAdd;
} (qx.role = "element")

struct BossFightResponse {
  1: optional i16 number_of_people;
  2: optional list<BossFightRankingResponse> harmRanking;
  3: optional list<BossFightRankingResponse> hitComboRanking;
  4: optional i32 harm;
  5: optional double harm_percent;
  6: optional i32 hitCombo;
  7: optional i32 cdTime;
} (qx.role = "element")

struct BossFightRankingResponse {
  1: required byte rankingID;
  2: required string name;
  3: optional i32 harm;
  4: optional double harm_percent;
  5: optional i32 hitCombo;
  6: optional i32 userid;
  7: optional bool isSelf;
} (qx.role = "element")

struct BossFightTheEndResponse {
  1: optional string result;
  2: optional list<QX8_ResourceResponse> listResponse;
  3: optional list<BossFightAwardResponse> bossHarmAward;
  4: optional list<BossFightAwardResponse> bossComboAward;
  5: optional list<BossFightAwardResponse> killBossAward;
} (qx.role = "element")

struct BossFightAwardResponse {
  1: required i32 index;
  2: required i32 user_id;
  3: required string name;
  4: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "element")

struct BossInfoResponse {
  1: required i32 boss_id;
  2: optional i32 maxHp;
  3: optional i32 hp;
  4: optional byte sate;
  5: optional i32 image;
  6: optional i32 chartlet_index;
  7: optional string name;
  8: optional list<i32> buff;
} (qx.role = "element")
