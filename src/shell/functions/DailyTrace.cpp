/*
 * Turns daily-activity responses into sorted, coloured text lines and shows them in a reference
 * list. A bus event reaches OnDailyData, DataProcess edits and sorts traceDailyDatas, and
 * FillListData hands the lines to the list, whose finish callback makes CheckDailyCommand report
 * the result on the bus. needUpdate carries a pending redraw over the time the panel is hidden,
 * and addedOrRefresh gathers until the next report clears it. The full list is requested once, on
 * awake, after the listener is in place.
 */
#include "shell/functions/DailyTrace.h"

#include <algorithm>
#include <exception>

#include "app/sdk/SDKInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "protocol/ActiveDegreeResponse.h"
#include "protocol/ActiveMsgResponse.h"
#include "requests/ActivityRequests.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {
// The two states with a meaning of their own here; state 0 is an open line without highlight.
constexpr int32_t kFinished = 1;
constexpr int32_t kHighlighted = 2;

// The server's and the content's texts carry the label's own colour markup.
std::string Server(const std::optional<std::string>& text) { return text.value_or(std::string()); }

TraceDailyData LineOf(int32_t id) {
    TraceDailyData line;
    line.ID = id;
    return line;
}

// Returns only the opening colour tag, so whoever uses it must close it with "[-]". States other
// than 1 and 2 are white.
const char* ColourOf(int32_t state) {
    if (state == kFinished) return "[7F7F7F]";
    if (state == kHighlighted) return "[00FF00]";
    return "[FFFFFF]";
}
}  // namespace

// ---- line view

void DailyTraceItem::Init(const TraceDailyData& data) {
    // Stored before the table check, so the item holds its data even when there are no references
    // to draw into.
    traceDailyData = data;
    auto table = RefData();
    if (!table) return;
    QXRefDataExtension::SetText(*table, kContent, data.Content);
    QXRefDataExtension::SetText(*table, kProgress, data.ProgressTxt);
    QXRefDataExtension::SetText(*table, kState, data.StateTxt);
    const bool welfare = data.ID == TraceDailyData::WelfareId;
    // Icon name and text width come from elements of the line's own reference table: 100 and 102
    // for the welfare line, 101 and 103 for an activity.
    auto sprite = table->GetElement<int32_t>(welfare ? kWelfareSprite : kActivitySprite);
    auto width = table->GetElement<int32_t>(welfare ? kWelfareWidth : kActivityWidth);
    QXRefDataExtension::SetSpriteName(*table, kIcon, static_cast<int32_t>(sprite));
    QXRefDataExtension::SetWidth(*table, kContent, static_cast<int>(width));
}

void DailyTraceItem::OnFunction(int32_t code) {
    (void)code;
    // The tapped code plays no part. With an empty command text a tap does nothing.
    const std::string& cmd = ConstDict::Instance().Get(GotoTextId);
    if (cmd.empty()) return;
    GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
}

// ---- panel

void DailyTraceView::FillLine(TraceDailyData& line, const msg::ActiveMsgResponse& a) {
    // The ID is left alone, so the caller must have set it. State 2 with name "Duel" and
    // description "Win 3" gives the content "[00FF00]Duel", a line break, then "[sub]Win
    // 3[/sub][-]". Missing server texts count as empty, and only a finished line gets a state
    // text.
    const int32_t state = a.get_State();
    const std::string colour = ColourOf(state);
    const std::string stateText =
        state == kFinished ? ConstDict::Instance().Get(FinishedStateTextId) : std::string();
    line.Content = colour + Server(a.get_Active_name()) + "\n[sub]" +
                   Server(a.get_Complete_ques_desc()) + "[/sub][-]";
    line.ProgressTxt = colour + Server(a.get_ProgressDesc()) + "[-]";
    line.StateTxt = colour + stateText + "[-]";
    line.State = state;
}

void DailyTraceView::SortTraceItems(std::vector<TraceDailyData>& lines) {
    std::vector<TraceDailyData> finished;
    std::vector<TraceDailyData> open;
    // Lines are moved out into two lists, which leaves the input hollow until it is rebuilt below.
    // Given as id/state, 5/0, 3/2, 4/1, 2/1 and -1/2 come out as -1, 3, 5, 2, 4: highlighted,
    // other open, then finished. The welfare line's id of -1 puts it ahead of highlighted lines
    // with ids from 0 up.
    for (auto& l : lines) (l.State == kFinished ? finished : open).push_back(std::move(l));
    std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) {
        return a.State != b.State ? a.State > b.State : a.ID < b.ID;
    });
    std::stable_sort(finished.begin(), finished.end(),
                     [](const auto& a, const auto& b) { return a.ID < b.ID; });
    lines = std::move(open);
    lines.insert(lines.end(), finished.begin(), finished.end());
}

bool DailyTraceView::AllDone(const std::vector<TraceDailyData>& lines) {
    // An empty list counts as done, and so does one holding only the welfare line. A state other
    // than 0 and 2 does not keep the panel open.
    return std::none_of(lines.begin(), lines.end(), [](const TraceDailyData& l) {
        return l.ID != TraceDailyData::WelfareId && (l.State == 0 || l.State == kHighlighted);
    });
}

void DailyTraceView::DataProcess(const std::shared_ptr<msg::ActiveDegreeResponse>& resp) {
    if (!resp) return;
    // The pointer goes into the vector, so it holds only until the next push or sort; that is why
    // each case fills the line before it sorts.
    auto lineOf = [this](int32_t id) -> TraceDailyData* {
        for (auto& l : traceDailyDatas)
            if (l.ID == id) return &l;
        return nullptr;
    };
    switch (resp->get_RespType()) {
        case 3:
        case 4: {
            // Types 3 and 4 change a line that is already listed. An unknown id is dropped without
            // a redraw, and addedOrRefresh stays as it was.
            const auto& a = resp->get_ActiveMsgResponse();
            if (!a) return;
            auto* line = lineOf(a->get_Active_id());
            if (!line) return;
            FillLine(*line, *a);
            SortTraceItems(traceDailyDatas);
            needUpdate = true;
            break;
        }
        case 98: {
            const auto& a = resp->get_ActiveMsgResponse();
            if (!a) return;
            auto* line = lineOf(a->get_Active_id());
            // Type 98 adds the line when its id is new and otherwise refreshes it; both count as
            // added or refreshed in the next report.
            if (!line) {
                traceDailyDatas.push_back(LineOf(a->get_Active_id()));
                line = &traceDailyDatas.back();
            }
            FillLine(*line, *a);
            SortTraceItems(traceDailyDatas);
            needUpdate = true;
            addedOrRefresh = true;
            break;
        }
        case FullListRequest: {
            // The full list replaces everything, so lines the server no longer sends disappear.
            traceDailyDatas.clear();
            const auto& welfare = resp->get_TodayWelfare();
            if (welfare && !welfare->empty()) {
                auto line = LineOf(TraceDailyData::WelfareId);
                line.Content = *welfare;
                // Highlighted places the welfare line among the open ones at the top; AllDone
                // leaves it out by its id. Its text is taken as sent, without a colour tag.
                line.State = kHighlighted;
                traceDailyDatas.push_back(std::move(line));
            }
            const auto& list = resp->get_ActiveMsgResponseList();
            if (!list) return;
            for (const auto& a : *list) {
                if (!a) continue;
                auto line = LineOf(a->get_Active_id());
                FillLine(line, *a);
                traceDailyDatas.push_back(std::move(line));
            }
            SortTraceItems(traceDailyDatas);
            needUpdate = true;
            addedOrRefresh = true;
            break;
        }
        default:
            return;
    }
    // A hidden panel is not redrawn here; needUpdate stays true and _OnEable draws the lines
    // later.
    if (gameObject().activeInHierarchy()) FillListData();
}

void DailyTraceView::FillListData() {
    // Cleared first, so an update that arrives after this point can ask for a redraw of its own.
    // The callbacks test their references before using them.
    needUpdate = false;
    engine::Ref<DailyTraceView> self(this);
    QXRefList::UpdateWrapListRef<DailyTraceItem, TraceDailyData>(
        *this, kList, kLineTemplate, kViews, dailyTraceItems, traceDailyDatas,
        QXRefList::SetMethod<DailyTraceItem, TraceDailyData>(
            Token(),
            [](engine::Ref<DailyTraceItem> view, const TraceDailyData& data) {
                if (view) view->Init(data);
            }),
        QXRefList::OnFinish(Token(), [self] {
            if (self) self->CheckDailyCommand();
        }));
}

void DailyTraceView::CheckDailyCommand() {
    // Parameter 0 says whether all activities are done, parameter 1 whether lines were added or
    // refreshed. The flag is read before it is cleared, so a type 98 followed by a type 3 while
    // hidden is still reported as true, once.
    auto input = std::make_shared<InputEventParam>(
        std::vector<std::any>{AllDone(traceDailyDatas), addedOrRefresh});
    addedOrRefresh = false;
    GameEventManager::Instance().Dispatch(GameEventConst::ON_OFF_TRACE_PANEL, input);
}

OutPtr DailyTraceView::OnDailyData(const InputPtr& input) {
    if (!input) return nullptr;
    std::shared_ptr<msg::ActiveDegreeResponse> resp;
    try {
        // A parameter of another type throws; it is logged and dropped so that the exception does
        // not reach the event bus.
        resp = input->GetParam<std::shared_ptr<msg::ActiveDegreeResponse>>(0);
    } catch (const std::exception&) {
        XLogger::LogError("DailyTraceView: the daily data is no daily-activity response");
        return nullptr;
    }
    DataProcess(resp);
    return nullptr;
}

void DailyTraceView::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    engine::Ref<DailyTraceView> self(this);
    handler_ = GameEventHandler(
        Token(),
        [self](const InputPtr& input) -> OutPtr {
            return self ? self->OnDailyData(input) : nullptr;
        },
        MemberKey<&DailyTraceView::OnDailyData>());
    // Registered before the request goes out, so that the answer finds a listener.
    GameEventManager::Instance().Register(GameEventConst::DAILY_TRACE_DATA, handler_);
    RequestFactory::SendActiveDegreeRequest(FullListRequest, 0);
    // Switched off last: the listener and the request are already in place, so lines can still
    // gather while nothing is drawn.
    if (SDKInfo::IsVerifingSoftware()) gameObject().SetActive(false);
}

void DailyTraceView::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (needUpdate) FillListData();
}

void DailyTraceView::_OnDestroy() {
    // Every listener of the daily data goes with the panel, as there is one panel.
    GameEventManager::Instance().UnAllRegister(GameEventConst::DAILY_TRACE_DATA);
    QXRefBehaviour::_OnDestroy();
}

void RegisterDailyTraceComponents() {
    // The name check keeps a repeated call from registering the component twice.
    if (!engine::ComponentTypes::Contains("DailyTraceView"))
        engine::ComponentTypes::Register<DailyTraceView>("DailyTraceView");
    if (!engine::ComponentTypes::Contains("DailyTraceItem"))
        engine::ComponentTypes::Register<DailyTraceItem>("DailyTraceItem");
    QXTriggerDelegate::Register<DailyTraceItem>("OnFunction", &DailyTraceItem::OnFunction);
}

}  // namespace qx
