/*
 * Sends pictures in two ways. uploadFile() posts the JPEG as a file part and reads a JSON
 * envelope; uploadField() posts base64 text in a form field and reads a list of names. Both go
 * through upload(), which makes the URL absolute, sends, and splits replies from failures, while a
 * `deliver` function chooses between success and error. Each way has its own HttpClient, created
 * at its first upload and kept.
 */
#include "app/Network/Api/Endpoints/Uploads.h"

#include <QRegularExpression>

#include "app/Network/Api/Endpoints/Operation.h"
#include "app/Network/Api/Endpoints/Session.h"

namespace kx::KXAPITool {
namespace {

constexpr std::chrono::seconds uploadTimeout{10};
constexpr auto avatarPath = "tuvel/upload/user.avatar";

// The result already contains '?', so anything a caller appends must begin with '&', as
// uploadAvatar() does with its type.
QString withSid(const char* path) {
    // The parentheses matter: without them the first + would join two character pointers, which
    // does not compile.
    return path + ("?sid=" + urlComponent(shareInstance().token()));
}

/// `read` turns what the client reports into a reply or a failure.
template <typename Reply>
void upload(HttpClient& client, HttpRequest request, Callbacks<Reply> callbacks, auto read, auto deliver) {
    // Callers pass a path relative to the base URL, without a leading slash, since the slash is
    // added here.
    request.url = KXNetworkManager::defaultManager().baseURL() + '/' + request.url;
    // The handler owns the callbacks and its own copies of `read` and `deliver`, as this
    // function's arguments are gone by the time a later answer arrives.
    client.send(request, [callbacks = std::move(callbacks), read, deliver](const HttpClient::Result& result) {
        const std::variant<Reply, RequestFailure> outcome = read(result);
        // A decoded answer goes to `deliver`, which may still refuse it; only a RequestFailure
        // reaches `failure`.
        if (const auto* reply = std::get_if<Reply>(&outcome)) {
            deliver(*reply, callbacks);
        } else {
            callbacks.fail(std::get<RequestFailure>(outcome));
        }
    });
}

void uploadFile(const QString& path, const Parameters& fields, const char* fileName, const QByteArray& jpeg,
                ApiCallbacks callbacks, std::optional<qint64> tag = {}) {
    // The reply is taken by value so that the tag can be written into a copy. This happens before
    // the code is checked, so refused replies carry the tag too, but a RequestFailure does not.
    const auto deliver = [tag](ApiReply reply, const ApiCallbacks& receiver) {
        if (tag) {
            reply.envelope["tag"] = *tag;
        }
        reply.code() == 0 ? receiver.succeed(reply) : receiver.refuse(reply);
    };
    static auto* client =
        new HttpClient({.timeout = uploadTimeout, .acceptedTypes = HttpClient::jsonTypes()});
    upload(*client, {Verb::post, path, fields, FilePart{"file", fileName, "image/jpeg", jpeg}},
           std::move(callbacks), envelopeOf, deliver);
}

/// The server answers such as: ok["a.jpg","b.jpg"]
QStringList storedNames(QString text) {
    // An answer that does not begin with "ok" yields no names, which uploadField() treats as a
    // refusal.
    if (!text.startsWith("ok")) {
        return {};
    }
    // Drops "ok", then every bracket, quote and backslash: ok["a.jpg","b.jpg"] becomes a.jpg,b.jpg
    // and splits into two names.
    text.remove(0, 2).remove(QRegularExpression(R"([\[\]\\"])"));
    // Splitting an empty text would give a list with one empty name, and "ok[]" would then count
    // as a success.
    return text.isEmpty() ? QStringList() : text.split(',');
}

void uploadField(const char* field, const QString& base64Jpeg, FileNamesCallbacks callbacks) {
    const auto read = [](const HttpClient::Result& result) -> std::variant<FileNamesReply, RequestFailure> {
        if (const auto* response = std::get_if<HttpResponse>(&result)) {
            return FileNamesReply{response->task, storedNames(decodeUtf8(response->body))};
        }
        return std::get<RequestFailure>(result);
    };
    // The client's report alone does not decide the outcome: a response without stored names goes
    // to `error`, with the task still in the reply.
    const auto deliver = [](const FileNamesReply& reply, const FileNamesCallbacks& receiver) {
        reply.names.isEmpty() ? receiver.refuse(reply) : receiver.succeed(reply);
    };
    // The user agent is read from the API client once, at the first upload; a later change to that
    // client's options does not reach this one.
    static auto* client = new HttpClient(
        {.userAgent = KXNetworkManager::getRequestManager(KXClientType::api)->options().userAgent,
         .timeout = uploadTimeout});
    // Bytes are asked for because the answer is not JSON; `read` above decodes them as UTF-8 text.
    upload(*client, {Verb::post, withSid(avatarPath), {{field, base64Jpeg}}, {}, ReplyFormat::bytes},
           std::move(callbacks), read, deliver);
}

}  // namespace

void uploadAvatar(const QByteArray& jpeg, bool isCover, ApiCallbacks callbacks) {
    // Checked before the path is built, as withSid() puts the token into it. The handler gets an
    // empty reply, so it cannot rely on a server message.
    if (shareInstance().token().isEmpty() || jpeg.isEmpty()) {
        callbacks.refuse({});
        return;
    }
    uploadFile(withSid(avatarPath) + (isCover ? "&type=cover" : "&type=avatar"), {}, "userAvatar.jpg", jpeg,
               std::move(callbacks));
}

void uploadAvatar(const QString& base64Jpeg, FileNamesCallbacks callbacks) {
    uploadField("img_160_160", base64Jpeg, std::move(callbacks));
}

// Differs from the avatar upload only in the form field; the path is the same.
void uploadCover(const QString& base64Jpeg, FileNamesCallbacks callbacks) {
    uploadField("img_720_720", base64Jpeg, std::move(callbacks));
}

void uploadImageData(const QByteArray& jpeg, ApiCallbacks callbacks) {
    if (shareInstance().token().isEmpty()) {
        callbacks.refuse({});
        return;
    }
    uploadFile(withSid("anchor/anchor.upload"), {}, "anchorIDCard.jpg", jpeg, std::move(callbacks));
}

// The path carries no "sid", so no token is checked first. The tag comes back with the reply and
// lets a caller match it to its picture.
void uploadAdviceImage(const QByteArray& jpeg, qint64 tag, ApiCallbacks callbacks) {
    uploadFile("user/widget.upload", {{"identity", "suggest"}}, "userAdvice.jpg", jpeg, std::move(callbacks),
               tag);
}

}  // namespace kx::KXAPITool
