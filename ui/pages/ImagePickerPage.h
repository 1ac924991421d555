// The photo library behind pickImage(): the pictures of one folder as thumbnails, newest first, with its
// subfolders above them and a way up, so that the user can go to any folder. It is presented, and dismisses
// itself. Main thread; folders are listed and pictures read on a background thread.
#pragma once

#include <QImage>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "ui/pages/Page.h"
#include "ui/pages/Window.h"

namespace ui {

class Button;
class Label;
class ScrollView;

class ImagePickerPage : public Page {
public:
    /// `picked` runs once the page has gone; with a null image when the user has given up.
    ImagePickerPage(std::filesystem::path folder, std::function<void(const QImage&)> picked);
    ~ImagePickerPage() override;

    /// What a folder holds, as far as the page shows it.
    struct Listing {
        bool exists = false;
        std::vector<std::filesystem::path> folders;   ///< By name.
        std::vector<std::filesystem::path> pictures;  ///< Newest first, at most maxPictures.
        bool cutShort = false;                        ///< The folder holds more pictures than that.
    };
    static constexpr std::size_t maxPictures = 300;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void open(std::filesystem::path folder);
    void display(const Listing& listing);
    int addFolderRows(const Listing& listing, int top);
    int addPictureTiles(const Listing& listing, int top);
    void showThumbnail(std::size_t index, const QImage& thumbnail);
    void choose(const std::filesystem::path& file);
    void close(const QImage& picture);

    std::filesystem::path folder_;
    std::function<void(const QImage&)> picked_;
    /// Changes with each folder, so that a background job for another one stops and its results are dropped.
    std::shared_ptr<std::atomic<unsigned>> generation_ = std::make_shared<std::atomic<unsigned>>(0);
    Label* title_ = nullptr;
    Button* up_ = nullptr;
    ScrollView* scroll_ = nullptr;
    std::vector<Button*> tiles_;
    bool choosing_ = false;
    StatusBarStyle earlierStatusBar_ = StatusBarStyle::dark;
};

}  // namespace ui
