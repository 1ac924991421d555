// The pull-to-refresh header and the load-more footer of the app's lists. Main thread.
#pragma once

#include "ui/lists/LoadMoreFooter.h"
#include "ui/lists/RefreshHeader.h"

namespace kx {

using KXRefreshHeader = ui::RefreshHeader;
using KXRereshAutoFooter = ui::LoadMoreFooter;

}  // namespace kx
