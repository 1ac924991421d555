// The picture uploads. They have 10 s, carry neither "ver" nor "os", and post no notification for
// code 100. Main thread.
#pragma once

#include "app/Network/Api/Client/Callbacks.h"

namespace kx::KXAPITool {

struct FileNamesReply {
    RequestTask task;
    QStringList names;  ///< Of the stored pictures; empty for `error`.
};
using FileNamesCallbacks = Callbacks<FileNamesReply>;

/// "data" holds "avatarUrl". Without a token or a picture nothing is sent and `error` runs at once.
void uploadAvatar(const QByteArray& jpeg, bool isCover, ApiCallbacks callbacks = {});

void uploadAvatar(const QString& base64Jpeg, FileNamesCallbacks callbacks = {});
void uploadCover(const QString& base64Jpeg, FileNamesCallbacks callbacks = {});

/// A photo of the ID card; "data" holds "file". Without a token `error` runs at once.
void uploadImageData(const QByteArray& jpeg, ApiCallbacks callbacks = {});

/// A picture for the feedback form; the reply gains `tag` under "tag".
void uploadAdviceImage(const QByteArray& jpeg, qint64 tag, ApiCallbacks callbacks = {});

}  // namespace kx::KXAPITool
