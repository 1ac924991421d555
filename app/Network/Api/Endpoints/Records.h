// The operations behind the side menu: income records, private letters and feedback. Main thread.
#pragma once

#include "app/Network/Api/Endpoints/Operation.h"

namespace kx::KXAPITool {

/// One page of the records between two days ("yyyy-MM-dd"); pages count from 0.
struct PagedRecords {
    Endpoint endpoint;

    void operator()(const QString& start, const QString& end, qint64 num, qint64 page,
                    ApiCallbacks callbacks = {}) const;
};

inline constexpr PagedRecords beanListInfo{post("user/log.bean", Sid::param)};
inline constexpr PagedRecords giftListInfo{get("user/log.giftget", Sid::param)};
inline constexpr PagedRecords adIncomeListInfo{get("anchor/live_user.adMonthIncome", Sid::paramOrEmpty)};
inline constexpr PagedRecords rechargeList{post("user/log.charge", Sid::param)};
inline constexpr PagedRecords giftUseList{post("user/log.giftuse", Sid::param)};

// Letters. "rf" is the box: 1 received, 2 sent. Without "sid" the server goes by the session cookie.

inline constexpr Operation<Number> recieveLetterBoxWithPageNum{post("user/letter.inbox", Sid::param),
                                                               {"page"}};
inline constexpr Operation<Number> sendLetterBoxWithPageNum{post("user/letter.outbox", Sid::param), {"page"}};
inline constexpr Operation<Number> getPrivateLetterDetailWithID{post("user/letter.detail"), {"id"}};
inline constexpr Operation<Number, Number> setPrivateLetterReadTypeWithletterBoxType{post("user/letter.mark"),
                                                                                     {"rf", "id"}};
inline constexpr Operation<Number, Number> deletePrivateLetter{post("user/letter.delete"), {"rf", "id"}};
/// Type 1 refuses that user's letters, 2 accepts them.
inline constexpr Operation<Number, Number> setPrivateLetterRefuseType{post("user/letter.set"),
                                                                      {"type", "uid"}};
inline constexpr Operation<Text> checkUserExistWithNickname{post("user/letter.user_check"), {"nickname"}};
inline constexpr Operation<Text, Number, Text> writeLetterWithTitle{post("user/letter.write"),
                                                                    {"title", "touid", "content"}};
inline constexpr Operation<Text, Number, Text, Number> replyLetterWithTitle{
    post("user/letter.reply"), {"title", "touid", "content", "pid"}};
inline constexpr Operation<Text> recieveOfficalAttactmentWithIds{
    post("user/letter.get_attachment", Sid::param), {"ids"}};

/// Feedback. A negative type sends none.
void commitAdvicesWithContent(const QString& content, const QString& contact, qint64 type,
                              const QString& attachment, ApiCallbacks callbacks = {});

}  // namespace kx::KXAPITool
