/*
 * Starts Xvfb as a child process, reads the number of its display from a file, and keeps one xcb
 * connection to it. Windows are drawn and pixels read back through that connection, so a read
 * follows the drawing requests made before it.
 */
#include "tests/support/media/XServer.h"

#include <cstring>
#include <stdexcept>

#include <xcb/xcb.h>

#include "platform/core/UniqueHandle.h"
#include "platform/storage/Files.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

namespace test {

struct XServer::Impl {
    // With -displayfd 1 Xvfb picks a free display itself and writes its number to standard output,
    // which goes to the file.
    explicit Impl(platform::Size size)
        : server({.arguments = {"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0",
                                std::to_string(size.width) + 'x' + std::to_string(size.height) + "x24"},
                  .output = numberFile,
                  .errors = "/dev/null"}) {}

    // The order of the members matters: `server` is built from this path, and `client`, declared
    // after `server`, disconnects before `server` is destroyed.
    const std::filesystem::path numberFile = scratchFolder() / "display";
    standins::ChildProcess server;
    std::string display;
    platform::UniqueHandle<xcb_connection_t, xcb_disconnect> client;
    xcb_window_t root = 0;
};

XServer::XServer(platform::Size size) : impl_(std::make_unique<Impl>(size)) {
    const auto number = [&] { return platform::readFile(impl_->numberFile).value_or(""); };
    // The newline ends the number, so waiting for it keeps a half-written "12" from being read as
    // 1.
    if (!waitUntil([&] { return number().ends_with('\n'); })) {
        throw std::runtime_error("Xvfb has not started");
    }
    impl_->display = ':' + std::to_string(std::stoi(number()));
    impl_->client.reset(xcb_connect(impl_->display.c_str(), nullptr));
    // xcb_connect() returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(impl_->client.get()) != 0) {
        throw std::runtime_error("Cannot connect to Xvfb on " + impl_->display);
    }
    impl_->root = xcb_setup_roots_iterator(xcb_get_setup(impl_->client.get())).data->root;
}

XServer::~XServer() = default;

const std::string& XServer::display() const {
    return impl_->display;
}

void XServer::showWindow(platform::Rect frame, std::uint32_t colour) {
    xcb_connection_t* client = impl_->client.get();
    const xcb_window_t window = xcb_generate_id(client);
    xcb_create_window(client, XCB_COPY_FROM_PARENT, window, impl_->root, frame.x, frame.y, frame.width,
                      frame.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                      &colour);
    xcb_map_window(client, window);
    // xcb buffers requests; without the flush the window might not appear until a later call sends
    // them.
    xcb_flush(client);
}

std::uint32_t XServer::colourAt(int x, int y) const {
    xcb_connection_t* client = impl_->client.get();
    const auto request = xcb_get_image(client, XCB_IMAGE_FORMAT_Z_PIXMAP, impl_->root, x, y, 1, 1, 0xFFFFFF);
    const platform::UniqueHandle<xcb_get_image_reply_t, free> image(
        xcb_get_image_reply(client, request, nullptr));
    std::uint32_t colour = 0;
    if (image) {
        // On a little-endian machine the bytes come as blue, green, red: 0xFF8000 arrives as 00 80
        // FF. Without a reply the colour stays 0, which is black.
        std::memcpy(&colour, xcb_get_image_data(image.get()), 3);
    }
    return colour;
}

}  // namespace test
