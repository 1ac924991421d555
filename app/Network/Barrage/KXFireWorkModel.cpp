/*
 * Looks up a firework's name by its level and hands each field to the mapper under its key.
 */
#include "app/Network/Barrage/KXFireWorkModel.h"

#include <array>

#include "app/Common/Model/Mapper.h"

namespace kx {

QString KXFireWorkModel::getFireworkName(qint64 bp) {
    constexpr std::array names{"未知", "", "白银", "黄金", "白金", "钻石", "大师", "王者", "神", "创世神"};
    // 2 gives 白银; a negative level or one above 9 never reaches the table.
    return bp >= 0 && bp < std::ssize(names) ? names[bp] : "";
}

void KXFireWorkModel::map(Mapper& field) {
    field("uid", uid);
    field("roomid", roomid);
    field("name", name);
    field("ownername", ownername);
    field("lefttime", lefttime);
    field("pos", pos);
    field("bp", bp);
}

}  // namespace kx
