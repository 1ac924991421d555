// Link-mic's co-hosts: their streams as the chat server announces them, their tiles over the picture, and the
// layout of the mix that the platform receives.
#include <algorithm>
#include <tuple>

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
/// The mix's layout has one box for a co-host, where the tile lies, so the room keeps one co-host: a chat
/// server that names more does so by mistake or in malice, and each would cost a tile, a play and a place in
/// every layout.
constexpr std::size_t coHostBoxes = 1;
/// Of the ids that one stream list names and the room refuses, those logged one by one; a line counts the
/// rest.
constexpr qsizetype refusalLinesPerList = 3;

QString streamIdOf(const QJsonObject& record) {
    return safeStringValueForKey(record, "streamid");
}

enum class CoHostStream { usable, passedOver, refused };

/// An empty id and the host's own are passed over without a word; an id of another form is refused.
CoHostStream classify(const QString& streamId) {
    const LMLiveApi& linkMic = LMLiveApi::shareInstance();
    if (streamId.isEmpty() || (linkMic.user && streamId.toStdString() == linkMic.user->userId)) {
        return CoHostStream::passedOver;
    }
    return LMLiveApi::isStreamId(streamId) ? CoHostStream::usable : CoHostStream::refused;
}

void logRefusal(const QString& streamId) {
    logInfo("连麦流名不可用, 不予播放: " + streamId);
}

bool isSameLayout(const std::vector<KeluMixStreamInfo>& one, const std::vector<KeluMixStreamInfo>& other) {
    const auto fields = [](const KeluMixStreamInfo& input) {
        return std::tie(input.streamID, input.top, input.left, input.bottom, input.right);
    };
    return std::ranges::equal(one, other, {}, fields, fields);
}

KeluLiveRoomApi* framework() {
    return LMLiveApi::shareInstance().keluLiveApi();
}

}  // namespace

bool MPLiveController::createStream(const QJsonObject& record) {
    LMLiveApi& linkMic = LMLiveApi::shareInstance();
    const QString streamId = streamIdOf(record);
    switch (classify(streamId)) {
    case CoHostStream::passedOver: return false;
    case CoHostStream::refused: logRefusal(streamId); return false;
    case CoHostStream::usable: break;
    }
    const bool tookBox = takeBoxFor(streamId);
    linkMic.storeStream(streamId, record);
    if (tookBox) {
        // The co-host before has left the mix; this one joins it now rather than at its play state.
        fitChatBesideTiles();
        updateStreamInfo();
    }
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
// as the fireworks' badge does; under the summary and whatever opens later.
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

// A co-host announced while the box is taken takes it from the one before, who has left without a word, or
// whom a chat server names beside more than the mix can show.
bool MPLiveController::takeBoxFor(const QString& streamId) {
    const auto& stored = LMLiveApi::shareInstance().streamInfo();
    if (stored.contains(streamId) || stored.size() < coHostBoxes) {
        return false;
    }
    while (stored.size() >= coHostBoxes) {
        const QString before = stored.begin()->first;
        logInfo(QString("连麦窗口只容 %1 位连麦者, %2 换下 %3").arg(coHostBoxes).arg(streamId, before));
        dropStream(before);
    }
    return true;
}

void MPLiveController::removeStream(const QJsonObject& record) {
    dropStream(streamIdOf(record));
    fitChatBesideTiles();
    updateStreamInfo();
}

// The record goes with or without a tile: a co-host who has left must not be played or mixed later.
void MPLiveController::dropStream(const QString& streamId) {
    if (MPPreview* tile = getViewByStreamId(streamId)) {
        if (KeluLiveRoomApi* api = framework()) {
            api->stopPlayingStream(streamId.toStdString());
        }
        tile->hide();
        tile->deleteLater();
    }
    LMLiveApi::shareInstance().forgetStream(streamId);
}

// The tiles lie in the corner of the mix, across the chat's newest lines: while one shows, the lines end
// beside it instead of under it.
void MPLiveController::fitChatBesideTiles() {
    if (!barrageView_) {
        return;
    }
    const std::optional<QRect> tiles = tilesFrame();
    barrageView_->keepLinesLeftOf(tiles ? std::optional(tiles->left() - chatGapToTile - barrageView_->x())
                                        : std::nullopt);
    placeFireworkTip();
}

std::optional<QRect> MPLiveController::tilesFrame() const {
    std::optional<QRect> frame;
    for (const auto& [streamId, tile] : LMLiveApi::shareInstance().viewMaps()) {
        if (tile && tile->parentWidget() == this) {
            frame = frame ? frame->united(tile->geometry()) : tile->geometry();
        }
    }
    return frame;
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

// The list names the co-hosts of the moment, and the box takes the first of them. Those that it leaves out go
// before the others come, so that the mix changes once.
void MPLiveController::updateStreamList(const QJsonArray& list) {
    std::vector<QJsonObject> kept;
    qsizetype refused = 0;
    qsizetype leftOut = 0;
    for (const QJsonValue& entry : list) {
        QJsonObject record = entry.toObject();
        const QString streamId = streamIdOf(record);
        const auto same = std::ranges::find(kept, streamId, streamIdOf);
        if (same != kept.end()) {
            *same = std::move(record);  // As a later record of a stream replaces the one before.
            continue;
        }
        switch (classify(streamId)) {
        case CoHostStream::passedOver: break;
        case CoHostStream::refused:
            if (++refused <= refusalLinesPerList) {
                logRefusal(streamId);
            }
            break;
        case CoHostStream::usable:
            if (kept.size() < coHostBoxes) {
                kept.push_back(std::move(record));
            } else {
                ++leftOut;
            }
            break;
        }
    }
    if (const qsizetype unlogged = leftOut + std::max<qsizetype>(refused - refusalLinesPerList, 0)) {
        logInfo(QString("连麦流列表有 %1 条, 连麦窗口只容 %2 位, 舍去其余 %3 条")
                    .arg(list.size())
                    .arg(coHostBoxes)
                    .arg(unlogged));
    }

    bool anyGone = false;
    const auto stored = LMLiveApi::shareInstance().streamInfo();
    for (const auto& [streamId, record] : stored) {
        if (std::ranges::find(kept, streamId, streamIdOf) == kept.end()) {
            dropStream(streamId);
            anyGone = true;
        }
    }
    for (const QJsonObject& record : kept) {
        createStream(record);
    }
    if (anyGone) {
        fitChatBesideTiles();
        updateStreamInfo();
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
    // A play state or a picture size that leaves the inputs as they were has nothing to tell the mix.
    if (sentMixInputs_ && isSameLayout(*sentMixInputs_, inputs)) {
        return;
    }
    sentMixInputs_ = inputs;
    api->updateMixInputStreams(inputs);
}

void MPLiveController::forgetMixLayout() {
    sentMixInputs_.reset();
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
        // The mix may hold another layout than the last one sent, which the next update then sends again.
        forgetMixLayout();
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
