// Cuts an FLV stream into its tags. It lives on its connection's thread.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "framework/ve/engine/transport/Message.h"

namespace AVE {

class FlvReader {
public:
    /// RTMP's aggregate messages hold tags without the file header.
    enum class Start { atFileHeader, atTag };

    explicit FlvReader(Start start = Start::atFileHeader) : inTags_(start == Start::atTag) {}

    /// Appends the completed tags. False once the bytes have turned out not to be FLV.
    bool feed(std::string_view bytes, std::deque<Message>& tags);

    bool hasReadHeader() const { return inTags_; }

private:
    std::string pending_;
    bool inTags_;
    bool broken_ = false;
};

}  // namespace AVE
