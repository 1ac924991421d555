// A row of the category picker: a top-level category with its sub-categories. A plain value.
#pragma once

#include "app/Classes/Live/Models/KXGameItem.h"

namespace kx {

struct MPGameSelectModel {
    KXGameItem category;
    std::vector<KXGameItem> children;
};

}  // namespace kx
