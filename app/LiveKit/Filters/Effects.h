// The camera's colour effects. Any thread may create one; it draws on the processing queue.
#pragma once

#include "app/LiveKit/Filters/KXImageFilter.h"
#include "app/LiveKit/Image/JXEmptyFilter.h"
#include "app/LiveKit/Image/StandardFilters.h"

namespace kx {

// Stands for the unchanged picture in the chooser, so that having no effect is a choice like the
// others.
class KXNormalFilter : public JXEmptyFilter {
public:
    QString name() const override { return "原图"; }
    QString effectImage() const override { return "filter_preview_normal.png"; }
};

// Curves, then a glow and darkened corners, in one fragment program with three still pictures.
class KXSunsetFilter : public KXImageFilter {
public:
    KXSunsetFilter();
    QString name() const override { return "日落"; }
    QString effectImage() const override { return "filter_preview_sunset.png"; }
};

// Recolours through a lookup table instead of its own program. It derives from FilterGroup
// directly, so KXImageFilter::allFilterClasses() does not list it.
class KXFairytaleFilter : public FilterGroup {
public:
    KXFairytaleFilter();
    QString name() const override { return "童话"; }
    QString effectImage() const override { return "filter_preview_fairytale.png"; }
};

// Shares its curve image with KXWhitecatFilter, so a change to that image alters both effects.
class KXHealthyFilter : public KXImageFilter {
public:
    KXHealthyFilter();
    QString name() const override { return "健康"; }
    QString effectImage() const override { return "filter_preview_healthy.png"; }
};

class KXCoolFilter : public KXImageFilter {
public:
    KXCoolFilter();
    QString name() const override { return "冰冷"; }
    QString effectImage() const override { return "filter_preview_cool.png"; }
};

class KXWhitecatFilter : public KXImageFilter {
public:
    KXWhitecatFilter();
    QString name() const override { return "白猫"; }
    QString effectImage() const override { return "filter_preview_whitecat.png"; }
};

// Its preview name starts with filter_thumb_, as does that of KXShiftFilter; the other effects use
// filter_preview_.
class KXMosaicFilter : public PixellatePositionFilter {
public:
    KXMosaicFilter();
    QString name() const override { return "马赛克"; }
    QString effectImage() const override { return "filter_thumb_mosaic.png"; }
};

// Draws dark strokes where a pixel is darker than its neighbours.
class KXCrayonFilter : public ShaderFilter {
public:
    KXCrayonFilter();
    QString name() const override { return "蜡笔"; }
    QString effectImage() const override { return "filter_preview_crayon.png"; }

    // The exponent applied to a grey from 0 to 1. At 1 the grey stays; higher values darken the
    // strokes, so 0.8 becomes 0.64 at 2 and 0.51 at 3.
    void setStrength(double strength);

private:
    // The distance between samples depends on the picture's size, so it must be worked out again
    // when that changes.
    void setInputSize(platform::Size size) override;
};

class KXShiftFilter : public TiltShiftFilter {
public:
    KXShiftFilter();
    QString name() const override { return "背景虚化"; }
    QString effectImage() const override { return "filter_thumb_shift.png"; }
};

class KXEverblackFilter : public KXImageFilter {
public:
    KXEverblackFilter();
    QString name() const override { return "黑白"; }
    QString effectImage() const override { return "filter_preview_everblack.png"; }
};

/// The chooser does not offer it.
class KXRainFilter : public KXImageFilter {
public:
    // Wires up two filters of its own, which is why it uses the protected base constructor.
    KXRainFilter();
    QString name() const override { return "KXRainFilter"; }
};

}  // namespace kx
