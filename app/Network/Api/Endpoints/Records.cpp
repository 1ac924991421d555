/*
 * Turns the arguments of the record lists and of the feedback form into request fields and passes
 * them to send(). One call operator serves all the PagedRecords constants, which differ only in
 * their endpoint.
 */
#include "app/Network/Api/Endpoints/Records.h"

#include "app/Common/Tool/DeviceTool.h"

namespace kx::KXAPITool {

void PagedRecords::operator()(const QString& start, const QString& end, qint64 num, qint64 page,
                              ApiCallbacks callbacks) const {
    // "start" is a record offset and not a page number: with num 20, page 0 starts at 0 and page 2
    // at 40.
    send(endpoint, {{"stime", start}, {"etime", end}, {"nums", num}, {"start", num * page}},
         std::move(callbacks));
}

void commitAdvicesWithContent(const QString& content, const QString& contact, qint64 type,
                              const QString& attachment, ApiCallbacks callbacks) {
    // Callers count feedback types from 0 and the server from 7, so type 0 is sent as 7 and type 2
    // as 9.
    constexpr qint64 firstServerType = 7;
    // One arg() call with all four texts replaces the markers in a single pass, so a "%2" typed by
    // the user stays as typed. Chained arg() calls would fill it in.
    const QString text =
        QString("%1 【设备号：%2,系统：%3 版本：%4】")
            .arg(content, DeviceTool::deviceModel(), DeviceTool::systemVersion(), DeviceTool::appVersion());
    Parameters form{{"content", text}, {"contact", contact}, {"attachment", attachment}};
    if (type >= 0) {
        form.safeSetValue("type", firstServerType + type);
    }
    send(post("public/suggest.save"), form, std::move(callbacks));
}

}  // namespace kx::KXAPITool
