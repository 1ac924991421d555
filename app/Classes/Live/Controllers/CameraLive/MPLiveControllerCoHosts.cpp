// Link-mic's co-hosts: their streams as the chat server announces them, their tiles over the picture, and the
// layout of the mix that the platform receives.
#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/Overlays/Chat/MPBarrageView.h"
#include "app/Common/Log/Logger.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"
#include "ui/controls/Label.h"
#include "ui/core/Layer.h"

namespace kx {
namespace {

constexpr int tileSide = 140;
constexpr int tileRightMargin = 10;
constexpr int tileBottomMargin = 50;
constexpr int tileCornerRadius = 4;
/// Between the chat's lines and the co-host's tile beside them.
constexpr int chatGapToTile = 5;

QString streamIdOf(const QJsonObject& record) {
    return safeStringValueForKey(record, "streamid");
}

KeluLiveRoomApi* framework() {
    return LMLiveApi::shareInstance().keluLiveApi();
}

}  // namespace

bool MPLiveController::createStream(const QJsonObject& record) {
    LMLiveApi& linkMic = LMLiveApi::shareInstance();
    const QString streamId = streamIdOf(record);
    if (streamId.isEmpty() || (linkMic.user && streamId.toStdString() == linkMic.user->userId)) {
        return false;
    }
    if (!LMLiveApi::isStreamId(streamId)) {
        logInfo("连麦流名不可用, 不予播放: " + streamId);
        return false;
    }
    linkMic.storeStream(streamId, record);
    if (!isLMReady()) {
        return false;
    }
    if (MPPreview* tile = getViewByStreamId(streamId)) {
        if (tile->state() != MPPreview::stateLoading && tile->state() != MPPreview::statePlaying) {
            tile->setState(MPPreview::stateLoading);
            createPlayStream(streamId, tile);
        }
        return true;
    }
    MPPreview* tile = createTile(record);
    linkMic.setTile(streamId, tile);
    fitChatBesideTiles();
    createPlayStream(streamId, tile);
    tile->setState(MPPreview::stateLoading);
    return true;
}

// Where the co-host also lies in the mix. Over the picture and the chat list, whose lines keep clear of it,
// but under the fireworks' badge, the summary and whatever opens later.
MPPreview* MPLiveController::createTile(const QJsonObject& record) {
    const QRect frame(width() - tileSide - tileRightMargin, height() - tileSide - tileBottomMargin, tileSide,
                      tileSide);
    auto* tile = new MPPreview(this, frame);
    tile->stackUnder(fireworkTip_);
    tile->setShowCloseBtn(true);
    ui::layer(tile).setClipRadius(tileCornerRadius);
    tile->nameLabel()->setText(safeStringValueForKey(record, "name"));
    tile->delegate = this;
    tile->setViewInfo(record);
    tile->show();
    return tile;
}

bool MPLiveController::createPlayStream(const QString& streamId, MPPreview* view) {
    KeluLiveRoomApi* api = framework();
    if (!api) {
        return false;
    }
    const bool accepted = api->startPlayingStream(streamId.toStdString(), view->handle());
    api->setViewMode(kKeluViewModeFill, streamId.toStdString());
    return accepted;
}

// The record goes with or without a tile: a co-host who has left must not be played or mixed later.
void MPLiveController::removeStream(const QJsonObject& record) {
    LMLiveApi& linkMic = LMLiveApi::shareInstance();
    const QString streamId = streamIdOf(record);
    if (MPPreview* tile = getViewByStreamId(streamId)) {
        if (KeluLiveRoomApi* api = framework()) {
            api->stopPlayingStream(streamId.toStdString());
        }
        tile->hide();
        tile->deleteLater();
    }
    linkMic.forgetStream(streamId);
    fitChatBesideTiles();
    updateStreamInfo();
}

// The tiles lie in the corner of the mix, across the chat's newest lines: while one shows, the lines end
// beside it instead of under it.
void MPLiveController::fitChatBesideTiles() {
    if (!barrageView_) {
        return;
    }
    std::optional<int> left;
    for (const auto& [streamId, tile] : LMLiveApi::shareInstance().viewMaps()) {
        if (tile && tile->parentWidget() == this) {
            left = std::min(left.value_or(tile->x()), tile->x());
        }
    }
    barrageView_->keepLinesLeftOf(left ? std::optional(*left - chatGapToTile - barrageView_->x())
                                       : std::nullopt);
}

void MPLiveController::createStreams() {
    const auto records = LMLiveApi::shareInstance().streamInfo();
    for (const auto& [streamId, record] : records) {
        createStream(record);
    }
}

void MPLiveController::removeStreams() {
    const auto records = LMLiveApi::shareInstance().streamInfo();
    for (const auto& [streamId, record] : records) {
        removeStream(record);
    }
}

void MPLiveController::updateStreamList(const QJsonArray& list) {
    auto gone = LMLiveApi::shareInstance().streamInfo();
    for (const QJsonValue& entry : list) {
        const QJsonObject record = entry.toObject();
        createStream(record);
        gone.erase(streamIdOf(record));
    }
    for (const auto& [streamId, record] : gone) {
        removeStream(record);
    }
}

MPPreview* MPLiveController::getViewByStreamId(const QString& streamId) const {
    const auto& tiles = LMLiveApi::shareInstance().viewMaps();
    const auto tile = streamId.isEmpty() ? tiles.end() : tiles.find(streamId);
    return tile == tiles.end() ? nullptr : tile->second.data();
}

void MPLiveController::updateStreamInfo() {
    const LMLiveApi& linkMic = LMLiveApi::shareInstance();
    KeluLiveRoomApi* api = framework();
    if (!api || !linkMic.info) {
        return;
    }
    const int w = videoSize_.width;
    const int h = videoSize_.height;
    std::vector<KeluMixStreamInfo> inputs{
        {.streamID = linkMic.info->streamid.toStdString(), .top = 0, .left = 0, .bottom = h, .right = w}};
    for (const auto& [streamId, record] : linkMic.streamInfo()) {
        inputs.push_back({.streamID = streamId.toStdString(),
                          .top = h - tileSide - tileBottomMargin,
                          .left = w - tileSide - tileRightMargin,
                          .bottom = h - tileBottomMargin,
                          .right = w - tileRightMargin});
    }
    api->updateMixInputStreams(inputs);
}

void MPLiveController::onPlayStateUpdate(int state, const QString& streamID) {
    platform::assertOn(platform::mainQueue());
    MPPreview* tile = getViewByStreamId(streamID);
    if (state == 0) {
        logLine(QString("%1, stream: %2").arg(__func__, streamID));
    } else {
        logLine(
            QString("%1, streamID:%2 error: %3").arg(__func__, streamID).arg(static_cast<unsigned>(state)));
    }
    if (tile) {
        tile->setState(state == 0 ? MPPreview::statePlaying : MPPreview::stateDisconnected);
    }
    updateStreamInfo();
}

void MPLiveController::onVideoSizeChangedTo(platform::Size size, const QString& streamID) {
    platform::assertOn(platform::mainQueue());
    logLine(QString("%1, streamID %2 , size: (%3, %4)")
                .arg(__func__, streamID)
                .arg(static_cast<double>(size.width), 0, 'f')
                .arg(static_cast<double>(size.height), 0, 'f'));
    updateStreamInfo();
}

// The mix goes to the live's push address, whose stream name stays out of the log: only the counts show.
void MPLiveController::onMixStreamConfigUpdate(int error, const QString&, const KeluStreamUrls& streamInfo) {
    platform::assertOn(platform::mainQueue());
    QStringList counts;
    for (const auto& [key, urls] : streamInfo) {
        counts << QString("%1: %2").arg(QString::fromStdString(key)).arg(urls.size());
    }
    if (error != 0) {
        logLine(QString("MixStream error, %1 streamInfo: %2").arg(error).arg(counts.join(", ")));
    } else {
        QStringList lines{"=====================", "StreamInfo:"};
        for (const QString& count : counts.isEmpty() ? QStringList{""} : counts) {
            lines << " " + count;
        }
        logLines(lines << "=====================");
    }
}

}  // namespace kx
