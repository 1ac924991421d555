// The names of the AV layer's statistics tasks, events and keys. The service reads them.
// Those that the collector itself knows are in TaskInfo.h.
#pragma once

#include "framework/av/net/Common.h"
#include "framework/xplatform/net/TaskInfo.h"

namespace KELU::AV {

constexpr char kKeluTaskPublish[] = "Publish";
constexpr char kKeluTaskPlay[] = "PlayStream";
constexpr char kKeluTaskAnchorLogin[] = "/anchor/login";
constexpr char kKeluTaskAnchorLogout[] = "/anchor/logout";
constexpr char kKeluTaskDomainSpeedTest[] = "DomainST";
// Recorded for a start from standstill; a further Start on a running engine opens no task.
constexpr char kKeluTaskStartEngine[] = "StartEngine";
constexpr char kKeluTaskStopEngine[] = "StopEngine";

constexpr char kKeluTaskMsgRetryCount[] = "RetryCount";
constexpr char kKeluTaskExtraInfo_FPS[] = "fps";
constexpr char kKeluTaskExtraInfo_Bitrate[] = "bitrate";
constexpr char kKeluTaskExtraInfo_Width[] = "width";
constexpr char kKeluTaskExtraInfo_Height[] = "height";
constexpr char kKeluTaskExtraInfo_CapWidth[] = "cap_width";
constexpr char kKeluTaskExtraInfo_CapHeight[] = "cap_height";

constexpr char kKeluEventGotPublishInfo[] = "GotPublishInfo";
constexpr char kKeluEventStartSend[] = "StartSend";
constexpr char kKeluEventStartingEngine[] = "StartingEngine";
constexpr char kKeluEventPublishBegin[] = "PublishBegin";
constexpr char kKeluEventStopPublish[] = "StopPublish";
constexpr char kKeluEventPublishStat[] = "PublishStat";
constexpr char kKeluEventLMDispatchBegin[] = "LMDispatchBegin";
constexpr char kKeluEventLMDispatchEnd[] = "LMDispatchEnd";
constexpr char kKeluEventAnchorLoginBegin[] = "AnchorLoginBegin";

// Has the same text as kKeluEventStartingEngine, so the data tells the two apart by the task that
// holds the event and not by its name.
constexpr char kKeluEventStartRecv[] = "StartingEngine";
constexpr char kKeluEventRetryRecv[] = "RetryStartingEngine";
// Added at every success of a play, after a recovery too, so one PlayStream task can hold several
// of them.
constexpr char kKeluEventPlayBegin[] = "PlayBegin";
// Added with chn, w and h whenever the engine reports a video size for a play, so a change of size
// in mid-play adds another.
constexpr char kKeluEventFirstFrame[] = "FirstFrame";
constexpr char kKeluEventStopPlayStream[] = "StopPlayStream";
constexpr char kKeluEventPlayStat[] = "PlayStat";
constexpr char kKeluEventSwitchLine[] = "SwitchLine";
constexpr char kKeluEventRedirect[] = "Redirect";

// Goes with a stop event and holds the state as text, taken before the stop changes it.
constexpr char kKeluStateDescStringKey[] = "state";
// Free text beside the state, such as "LogoutChannel" for streams that a logout ends; a plain
// StopPlayStream leaves it empty.
constexpr char kKeluReasonDescStringKey[] = "ReasonDesc";
constexpr char kKeluReasonNumberKey[] = "reason";

/// The value of the task message "client".
constexpr int statisticsClientType = 2;

}  // namespace KELU::AV
