/*
 * Keeps returned buffers on a shelf and hands them out again when format and size match exactly.
 * acquire() looks on the shelf first and creates a buffer if none fits. The shelf has its own
 * mutex, since the last reference may go on another thread.
 */
#include "platform/media/PixelBufferPool.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

struct PixelBufferPool::Shelf {
    static constexpr std::size_t capacity = 8;

    PixelBufferPtr take(PixelFormat format, Size size) {
        const std::lock_guard lock(mutex);
        // The newest is the likeliest to be in the processor's cache still.
        const auto found = std::find_if(spare.rbegin(), spare.rend(), [&](const PixelBufferPtr& buffer) {
            return buffer->format() == format && buffer->size() == size;
        });
        if (found == spare.rend()) {
            return nullptr;
        }
        PixelBufferPtr buffer = std::move(*found);
        // A reverse iterator's base() lies one past its element, so the next one's base() is the
        // element itself.
        spare.erase(std::next(found).base());
        return buffer;
    }

    void putBack(PixelBufferPtr buffer) {
        const std::lock_guard lock(mutex);
        if (spare.size() == capacity) {
            // The front is the oldest, so sizes no longer in use drop out.
            spare.erase(spare.begin());
        }
        spare.push_back(std::move(buffer));
    }

    std::mutex mutex;
    std::vector<PixelBufferPtr> spare;
};

PixelBufferPool::PixelBufferPool() : shelf_(std::make_shared<Shelf>()) {}

PixelBufferPtr PixelBufferPool::acquire(PixelFormat format, Size size) {
    PixelBufferPtr buffer = shelf_->take(format, size);
    if (!buffer) {
        buffer = PixelBuffer::create(format, size);
    }
    if (!buffer) {
        return nullptr;
    }
    // The caller's pointer has its own count, and its deleter holds the real reference. The shelf
    // is held weakly: once the pool is gone, the buffer is freed instead of put back.
    return {buffer.get(), [buffer, weakShelf = std::weak_ptr(shelf_)](PixelBuffer*) mutable {
                if (const auto shelf = weakShelf.lock()) {
                    shelf->putBack(std::move(buffer));
                }
            }};
}

}  // namespace platform
