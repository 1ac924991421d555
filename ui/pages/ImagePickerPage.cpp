/*
 * Lists a folder on a background thread and shows it as rows and tiles on the main thread. open()
 * starts the job: its listing is posted first and builds the tiles in display(), then the
 * thumbnails follow, matched to their tiles by index. The counter generation_ is shared with the
 * job; a new folder or the destructor raises it, which stops the reading and makes late results
 * count for nothing. A clicked tile is read again at full size by choose(), and close() hands the
 * result over as the page is dismissed.
 */
#include "ui/pages/ImagePickerPage.h"

#include <QImageReader>
#include <QPixmap>
#include <algorithm>

#include "platform/core/MainQueue.h"
#include "platform/core/SerialQueue.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/lists/ScrollView.h"
#include "ui/overlays/Toast.h"
#include "ui/pages/ImagePicker.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

constexpr int navigationHeight = theme::statusBarHeight + theme::barHeight;
constexpr int sideButtonWidth = 84;
constexpr int margin = 12;
constexpr int pathHeight = 30;
constexpr int folderRowHeight = 48;
constexpr int folderGlyphWidth = 40;
constexpr int columns = 4;
constexpr int tileGap = 2;
constexpr int messageHeight = 60;
/// Thumbnails are read at twice their size in points, so that they stay sharp on a dense screen.
constexpr int thumbnailScale = 2;
constexpr auto toastDuration = std::chrono::seconds(2);

// The root "/" has an empty file name, so the whole path stands in for it.
QString nameOf(const fs::path& path) {
    const auto name = path.filename().empty() ? path.string() : path.filename().string();
    return QString::fromStdString(name);
}

bool isHidden(const fs::path& path) {
    return path.filename().string().starts_with('.');
}

/// Reads the start of the file, so that a picture with another extension counts and a text named .jpg
/// does not.
bool isPicture(const fs::path& file) {
    return !QImageReader::imageFormat(QString::fromStdString(file.string())).isEmpty();
}

// Runs in the background and touches no widgets. A missing folder gives exists = false and empty
// lists; an error midway ends the loop and keeps what was found so far.
ImagePickerPage::Listing listFolder(const fs::path& folder) {
    ImagePickerPage::Listing listing;
    std::error_code error;
    listing.exists = fs::is_directory(folder, error);
    std::vector<std::pair<fs::file_time_type, fs::path>> pictures;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (isHidden(entry->path())) {
            continue;
        }
        // Errors about a single entry go to a variable of their own, because the loop stops as
        // soon as `error` is set.
        std::error_code ignored;
        // isPicture() opens the file, so it comes after the check for a regular file; opening a
        // pipe could block.
        if (entry->is_directory(ignored)) {
            listing.folders.push_back(entry->path());
        } else if (entry->is_regular_file(ignored) && isPicture(entry->path())) {
            // When the time cannot be read, last_write_time() returns the earliest one there is,
            // so the picture sorts last.
            pictures.emplace_back(entry->last_write_time(ignored), entry->path());
        }
    }
    std::ranges::sort(listing.folders, [](const fs::path& a, const fs::path& b) {
        return nameOf(a).compare(nameOf(b), Qt::CaseInsensitive) < 0;
    });
    // Pairs compare by time first, so the newest come in front; pictures of the same time go by
    // path, descending.
    std::ranges::sort(pictures, std::greater{});
    // Worked out before resize() drops the surplus: 301 pictures set it and lose the oldest, 300
    // do not.
    listing.cutShort = pictures.size() > ImagePickerPage::maxPictures;
    pictures.resize(std::min(pictures.size(), ImagePickerPage::maxPictures));
    for (auto& [time, path] : pictures) {
        listing.pictures.push_back(std::move(path));
    }
    return listing;
}

// A side of 0 reads the picture whole. With a side of 192, a 4000 x 3000 photo is read at 256 x
// 192 and then cut to 192 x 192. When the size is not known beforehand, the picture is read in
// full and still cut to a square. Failure gives a null image.
QImage readPicture(const fs::path& file, int thumbnailSide = 0) {
    QImageReader reader(QString::fromStdString(file.string()));
    // Photos may carry their rotation as metadata; without this some would show on their side.
    reader.setAutoTransform(true);
    if (thumbnailSide > 0 && reader.size().isValid()) {
        // Filling the square, as the tile shows it; a scaled read spares most of a large photo's decoding.
        reader.setScaledSize(
            reader.size().scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatioByExpanding));
    }
    const QImage picture = reader.read();
    return thumbnailSide > 0 && !picture.isNull() ? middleSquare(picture) : picture;
}

/// Runs on the main queue while `owner` lives.
template <typename Callback>
auto onMain(QObject* owner, Callback callback) {
    // The arguments are copied into the posted job, since the background thread's own may be gone
    // by the time it runs.
    return [guardedCallback = guarded(owner, std::move(callback))](auto... args) {
        platform::mainQueue().post([guardedCallback, args...]() mutable { guardedCallback(args...); });
    };
}

Label* message(QWidget* parent, const QString& text, int top) {
    auto* label = new Label(parent, text, ui::font(15), theme::secondaryText, Qt::AlignHCenter);
    label->setGeometry(margin, top, parent->width() - 2 * margin, messageHeight);
    return label;
}

}  // namespace

ImagePickerPage::ImagePickerPage(fs::path folder, std::function<void(const QImage&)> picked)
    : folder_(std::move(folder)), picked_(std::move(picked)) {}

ImagePickerPage::~ImagePickerPage() {
    // The job shares ownership of the counter, so it can still read it after the page is gone, and
    // learns from it to stop.
    ++*generation_;
}

void ImagePickerPage::viewDidLoad() {
    setBackgroundColor(Qt::white);
    auto* bar = new View(this, Qt::white);
    bar->setGeometry(0, 0, width(), navigationHeight);
    (new View(bar, theme::separator))->setGeometry(0, navigationHeight - 1, width(), 1);
    title_ = new Label(bar, {}, boldFont(17), theme::text, Qt::AlignHCenter);
    title_->setGeometry(sideButtonWidth, theme::statusBarHeight, width() - 2 * sideButtonWidth,
                        theme::barHeight);
    title_->setMinimumScale(0.8);

    up_ = new Button(bar, "上一级", ui::font(16), theme::accent);
    up_->setPicture("ui_back");
    up_->setPicturePlacement(Qt::LeftEdge, 0);
    up_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    up_->setGeometry(0, theme::statusBarHeight, sideButtonWidth, theme::barHeight);
    up_->onClick = [this] { open(folder_.parent_path()); };
    auto* cancel = new Button(bar, "取消", ui::font(16), theme::accent);
    cancel->setGeometry(width() - sideButtonWidth, theme::statusBarHeight, sideButtonWidth, theme::barHeight);
    cancel->onClick = [this] { close({}); };

    scroll_ = new ScrollView(this);
    scroll_->setGeometry(0, navigationHeight, width(), height() - navigationHeight);
    scroll_->setAlwaysBounces(Qt::Vertical);
    // Comes last, because open() uses title_, up_ and scroll_.
    open(folder_);
}

void ImagePickerPage::viewWillAppear() {
    // Kept so that viewWillDisappear() can put back the style found here.
    earlierStatusBar_ = Window::current()->statusBarStyle();
    Window::current()->setStatusBarStyle(StatusBarStyle::dark);
}

void ImagePickerPage::viewWillDisappear() {
    Window::current()->setStatusBarStyle(earlierStatusBar_);
}

void ImagePickerPage::open(fs::path folder) {
    folder_ = folder.lexically_normal();
    if (folder_.has_relative_path() && !folder_.has_filename()) {
        folder_ = folder_.parent_path();  // "/a/b/" names the same folder as "/a/b", and its parent is "/a".
    }
    title_->setText(nameOf(folder_));
    // The root has no relative part, and so nowhere further up to go.
    up_->setEnabled(folder_.has_relative_path());
    display({.exists = true});
    message(scroll_->content(), "正在读取…", pathHeight);

    // Raised before the new job starts, so that jobs for earlier folders find a different number.
    // `current` is asked on both threads, which is why the counter is atomic.
    const unsigned generation = ++*generation_;
    const auto current = [counter = generation_, generation] { return *counter == generation; };
    const auto listed = onMain(this, [this, current](const Listing& listing) {
        if (current()) {
            display(listing);
        }
    });
    const auto thumbnail = onMain(this, [this, current](std::size_t index, const QImage& image) {
        if (current()) {
            showThumbnail(index, image);
        }
    });
    // In pixels: a width of 390 gives 2 * (390 - 6) / 4 = 192 for a tile of 96 points.
    const int side = thumbnailScale * (width() - (columns - 1) * tileGap) / columns;
    // The job works on copies and reaches the page only through the guarded callbacks, as the page
    // may be deleted meanwhile.
    platform::runInBackground([folder = folder_, current, listed, thumbnail, side] {
        const Listing listing = listFolder(folder);
        listed(listing);
        // Asked before each picture, so that a folder left early costs at most the one being read.
        for (std::size_t index = 0; index < listing.pictures.size() && current(); ++index) {
            thumbnail(index, readPicture(listing.pictures[index], side));
        }
    });
}

void ImagePickerPage::display(const Listing& listing) {
    // Later, because a folder row that was clicked is among them.
    for (auto* child : scroll_->content()->findChildren<View*>(Qt::FindDirectChildrenOnly)) {
        child->remove();
    }
    // These point to buttons just removed. New ones are added in the order of listing.pictures,
    // which showThumbnail() relies on.
    tiles_.clear();
    auto* path = new Label(scroll_->content(), QString::fromStdString(folder_.string()), ui::font(12),
                           theme::secondaryText);
    path->setGeometry(margin, 0, width() - 2 * margin, pathHeight);
    path->setMinimumScale(0.7);

    int top = pathHeight;
    if (!listing.exists) {
        message(scroll_->content(), "找不到这个文件夹", top);
        top += messageHeight;
    }
    top = addPictureTiles(listing, addFolderRows(listing, top));
    scroll_->setContentSize({width(), top});
    scroll_->setContentOffset({0, 0});
}

// Takes the y at which the rows begin and returns the one below them, where the next part goes.
int ImagePickerPage::addFolderRows(const Listing& listing, int top) {
    for (const fs::path& folder : listing.folders) {
        auto* row = new Button(scroll_->content());
        row->setBackgroundColor(Qt::white);
        row->setBackgroundColor(theme::highlight, Button::State::highlighted);
        row->setGeometry(0, top, width(), folderRowHeight);
        // Holds its own copy of the path, because the listing does not last until the click.
        row->onClick = [this, folder] { open(folder); };
        auto* glyph = new ImageView(row, "ui_folder");
        glyph->setCenter({margin + folderGlyphWidth / 2 - 4, folderRowHeight / 2});
        auto* name = new Label(row, nameOf(folder), ui::font(16));
        name->setGeometry(margin + folderGlyphWidth, 0, width() - 2 * margin - 2 * folderGlyphWidth,
                          folderRowHeight);
        name->setMinimumScale(0.8);
        auto* chevron = new ImageView(row, "ui_chevron");
        chevron->setCenter({width() - margin - chevron->width() / 2, folderRowHeight / 2});
        (new View(row, theme::separator))
            ->setGeometry(name->x(), folderRowHeight - 1, width() - name->x(), 1);
        top += folderRowHeight;
    }
    return top;
}

int ImagePickerPage::addPictureTiles(const Listing& listing, int top) {
    if (listing.exists && listing.pictures.empty()) {
        message(scroll_->content(), "这个文件夹里没有图片", top);
        return top + messageHeight;
    }
    if (!listing.pictures.empty()) {
        auto* count = new Label(scroll_->content(), QString("%1 张图片").arg(listing.pictures.size()),
                                ui::font(12), theme::secondaryText);
        count->setGeometry(margin, top, width() - 2 * margin, pathHeight);
        top += pathHeight;
    }
    // With a width of 390, four tiles of 96 and three gaps of 2 fill the row exactly; other widths
    // may leave up to three points at the right.
    const int side = (width() - (columns - 1) * tileGap) / columns;
    for (std::size_t index = 0; index < listing.pictures.size(); ++index) {
        auto* tile = new Button(scroll_->content());
        tile->setObjectName(nameOf(listing.pictures[index]));
        tile->setBackgroundColor(theme::groupedBackground);
        const int column = static_cast<int>(index % columns);
        const int row = static_cast<int>(index / columns);
        tile->setGeometry(column * (side + tileGap), top + row * (side + tileGap), side, side);
        tile->onClick = [this, file = listing.pictures[index]] { choose(file); };
        tiles_.push_back(tile);
    }
    // Rounds up: 5 pictures take (5 + 3) / 4 = 2 rows, and none take 0.
    const int rows = static_cast<int>((listing.pictures.size() + columns - 1) / columns);
    top += rows * (side + tileGap);
    if (listing.cutShort) {
        message(scroll_->content(), QString("只显示最新的 %1 张图片").arg(maxPictures), top);
        top += messageHeight;
    }
    return top;
}

// Relies on display() having run for the same listing, so that the index has its tile.
void ImagePickerPage::showThumbnail(std::size_t index, const QImage& thumbnail) {
    Button* tile = tiles_.at(index);
    if (thumbnail.isNull()) {
        tile->setPicture("ui_broken_image");
    } else {
        tile->setBackgroundImage(QPixmap::fromImage(thumbnail));
    }
}

// Reads in the background, since decoding a large photo would hold up the page. Further tile
// clicks are ignored until the result arrives; after a failure the user can choose again.
void ImagePickerPage::choose(const fs::path& file) {
    if (choosing_) {
        return;
    }
    choosing_ = true;
    const auto read = onMain(this, [this](const QImage& picture) {
        choosing_ = false;
        if (picture.isNull()) {
            Toast::open(this, "无法读取这张图片", toastDuration);
        } else {
            close(picture);
        }
    });
    platform::runInBackground([file, read] { read(readPicture(file)); });
}

void ImagePickerPage::close(const QImage& picture) {
    // The callback and the picture are copied into the closure, so that it needs nothing of the
    // page, which dismiss() deletes.
    dismiss(true, [picked = picked_, picture] { picked(picture); });
}

}  // namespace ui
