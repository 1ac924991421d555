// The latest release, as the distribution service describes it. A plain value.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

struct UpdateModel {
    QString name;
    QString build;
    QString changelog;
    QString versionShort;
    QString installUrl;
    QString updated_at;
    QString update_url;  ///< The download page.

    void map(Mapper& field) {
        field("name", name);
        field("build", build);
        field("changelog", changelog);
        field("versionShort", versionShort);
        field("installUrl", installUrl);
        field("updated_at", updated_at);
        field("update_url", update_url);
    }
};

}  // namespace kx
