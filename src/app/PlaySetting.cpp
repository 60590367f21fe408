/*
 * Keeps the play switches in one process-wide state, filled from the preferences at the first
 * read. Getters pass through Settings(), which loads once, forces some values and lays the
 * constant dictionary's overrides on top as soon as that dictionary exists. Setters write both the
 * field and the preference without triggering a load, so a value set before the first read is
 * picked up again from the preferences. The safe-area switch stands apart and is read afresh each
 * time.
 */
#include "app/PlaySetting.h"

#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "framework/QXServices.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

using utility::Prefs;

// The two flags are separate because loading and overriding can happen at different times. A
// static reset clears both, so the next read loads again.
struct State {
    bool mLoaded = false;
    bool overridesApplied = false;
    bool mPublisherTestMode = false;
    int32_t mTestPublisherId = 1;
    std::string mTestPublisherPackageName;
    int32_t mTestPublisherURLId = 200;
    bool mRuntimeMode = false, mIsGameMode = true, mCreateSolider = true, mSkipFight = false,
         mIsOpenGuide = true, mIsOpenSafeArea = false, mIsOpenMonkey = false, mAuto = false,
         mProfiler = false, mIsMutilReq = false, mIsPauseSendReq = false,
         mIsPauseReceiveResponse = false;
    State() {
        // Assigns from a State built with the Fresh tag. The default constructor would register
        // another reset, and that one would hold the address of a temporary.
        RegisterStaticReset([this] { *this = State(Fresh{}); });
    }

  private:
    struct Fresh {};
    explicit State(Fresh) {}
};

State& state() {
    static State s;
    return s;
}

// Only a stored 1 reads as true.
bool Switch(const char* key, bool absent) { return Prefs::GetInt(key, absent ? 1 : 0) == 1; }
// Writes exactly 1 or 0, the form Switch reads back.
void Store(const char* key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }

// A missing key leaves the target alone, while a present key decides it: 1 turns it on, any other
// number off.
void Override(const IConstData::I32Dict& map, int32_t key, bool& target) {
    auto it = map.find(key);
    if (it != map.end()) target = it->second == 1;
}

// Map 320 of the constant dictionary, once, at the first access that finds the dictionary: the
// table service reads these switches before the dictionary can exist.
void ApplyOverrides(State& s) {
    if (s.overridesApplied) return;
    auto dict = QXServices::Instance().GetService<IConstData>();
    if (!dict) return;
    // Set once the dictionary is found, even if it has no override map, so the lookup is not
    // repeated. While there is no dictionary, each read through Settings() tries again.
    s.overridesApplied = true;
    if (auto map = dict->GetI32Dict(PlaySetting::OverrideMapId)) {
        // Overrides beat the stored values but change memory only. With PP_Guide stored as 1 and
        // key 1 mapped to 0, the guide is off and the preference stays 1. A setter called later
        // wins, since this runs once.
        Override(*map, 1, s.mIsOpenGuide);
        Override(*map, 2, s.mCreateSolider);
        Override(*map, 3, s.mAuto);
        Override(*map, 4, s.mProfiler);
    }
}

State& Settings() {
    auto& s = state();
    // After the first load the preferences are not read again here; just the overrides may still
    // be outstanding.
    if (s.mLoaded) {
        ApplyOverrides(s);
        return s;
    }
    s.mLoaded = true;
    s.mIsGameMode = Switch("PP_GameMode", true);
    s.mRuntimeMode = Switch("PP_RuntimeMode", false);
    s.mPublisherTestMode = Switch("PP_PublisherTestMode", false);
    s.mTestPublisherId = Prefs::GetInt("PP_TestPublisherId", 1);
    s.mTestPublisherURLId = Prefs::GetInt("PP_TestPublisherURLId", 200);
    s.mTestPublisherPackageName = Prefs::GetString("PP_TestPublisherPackageName", "");
    s.mIsOpenGuide = Switch("PP_Guide", true);
    s.mCreateSolider = Switch("PP_CreateSolider", true);
    s.mAuto = Switch("PP_AutoMode", false);
    s.mProfiler = Switch("PP_Profiler", false);
    s.mIsMutilReq = Switch("PP_MutilReq", false);
    s.mSkipFight = Switch("PP_SkipFight", false);
    s.mIsPauseSendReq = Switch("PE_PauselReq", false);
    s.mIsPauseReceiveResponse = Switch("PE_PauseResp", false);
    s.mIsOpenMonkey = Switch("PP_Monkey", false);
    // The release configuration, whatever was stored.
    s.mRuntimeMode = true;
    // Forced at load time only. A stored PP_SkipFight of 1 reads as false, yet a setter called
    // after loading holds until the next load.
    s.mIsGameMode = true;
    s.mSkipFight = false;
    s.mIsPauseSendReq = false;
    ApplyOverrides(s);
    return s;
}

}  // namespace

// Looks at the raw state, so asking does not itself cause the load.
bool PlaySetting::Loaded() { return state().mLoaded; }

// Generates a getter and setter pair. The setter uses state() and not Settings(), so writing a
// switch does not load the others.
#define QX_PLAY_SWITCH(Property, field, key)                  \
    bool PlaySetting::Property() { return Settings().field; } \
    void PlaySetting::Set##Property(bool value) {             \
        state().field = value;                                \
        Store(key, value);                                    \
    }

// Each key must match the one read in Settings(), or a stored value would not come back at the
// next load.
QX_PLAY_SWITCH(IsPublisherTestMode, mPublisherTestMode, "PP_PublisherTestMode")
QX_PLAY_SWITCH(IsRuntimeMode, mRuntimeMode, "PP_RuntimeMode")
QX_PLAY_SWITCH(IsGameMode, mIsGameMode, "PP_GameMode")
QX_PLAY_SWITCH(IsCreateSoliderInFight, mCreateSolider, "PP_CreateSolider")
QX_PLAY_SWITCH(IsSkipFight, mSkipFight, "PP_SkipFight")
QX_PLAY_SWITCH(IsOpenGuide, mIsOpenGuide, "PP_Guide")
QX_PLAY_SWITCH(IsOpenMonkey, mIsOpenMonkey, "PP_Monkey")
QX_PLAY_SWITCH(IsAuto, mAuto, "PP_AutoMode")
QX_PLAY_SWITCH(IsProfiler, mProfiler, "PP_Profiler")
QX_PLAY_SWITCH(IsMutilReq, mIsMutilReq, "PP_MutilReq")
QX_PLAY_SWITCH(IsPauseSendReq, mIsPauseSendReq, "PE_PauselReq")
QX_PLAY_SWITCH(IsPauseReceiveResponse, mIsPauseReceiveResponse, "PE_PauseResp")
#undef QX_PLAY_SWITCH

int32_t PlaySetting::TestPublisherId() { return Settings().mTestPublisherId; }
// Same pattern as the macro's setters, written out because the value is a number and not a switch.
void PlaySetting::SetTestPublisherId(int32_t value) {
    state().mTestPublisherId = value;
    Prefs::SetInt("PP_TestPublisherId", value);
}
std::string PlaySetting::TestPublisherPackageName() { return Settings().mTestPublisherPackageName; }
void PlaySetting::SetTestPublisherPackageName(const std::string& value) {
    state().mTestPublisherPackageName = value;
    Prefs::SetString("PP_TestPublisherPackageName", value);
}
int32_t PlaySetting::TestPublisherURLId() { return Settings().mTestPublisherURLId; }
void PlaySetting::SetTestPublisherURLId(int32_t value) {
    state().mTestPublisherURLId = value;
    Prefs::SetInt("PP_TestPublisherURLId", value);
}

// Bypasses the load and reads the preference on every call, so a change made directly in the
// preferences shows at once. Absent means off.
bool PlaySetting::IsOpenSafeArea() {
    auto& s = state();
    s.mIsOpenSafeArea = Switch("PP_SafeArea", false);
    return s.mIsOpenSafeArea;
}

void PlaySetting::SetIsOpenSafeArea(bool value) {
    state().mIsOpenSafeArea = value;
    // Storing is what counts here, because the getter overwrites the field from the preference.
    Store("PP_SafeArea", value);
}

}  // namespace qx
