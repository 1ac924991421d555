// The camera panel's filter tab: a strip of the ten effects, which are made once, when it loads. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/core/WeakDelegate.h"
#include "ui/pages/Page.h"

namespace kx {

class ImageFilter;
class MPFilterChooserCell;

class MPFilterViewDelegate {
public:
    virtual ~MPFilterViewDelegate() = default;

    virtual void filterDidSelect(const std::shared_ptr<ImageFilter>& /*filter*/, int /*index*/) {}
};

class MPFilterView : public ui::Page {
public:
    ui::WeakDelegate<MPFilterViewDelegate> delegate;

protected:
    void viewDidLoad() override;

private:
    void select(int index);

    std::vector<MPFilterChooserCell*> cells_;
    std::optional<int> currentSelectIndex_;  ///< Nothing until the first tap, though "原图" looks selected.
};

}  // namespace kx
