// How a codec's operation ended, and the means for a test to make it end otherwise. Any thread.
#pragma once

#include <memory>

namespace platform {

/// The numbers appear in log lines and error reports.
enum class CodecStatus {
    ok = 0,
    frameDropped = 1,  ///< No failure: the encoder left this picture out.
    badParameter = -12902,
    invalidSession = -12903,
    badData = -12909,
    decoderMalfunction = -12911,
    encoderMalfunction = -12912,
};

/// A new session, or null and the reason.
template <typename Session>
struct Created {
    std::unique_ptr<Session> session;
    CodecStatus status = CodecStatus::ok;
};

enum class CodecStep {
    encoderCreate,
    encoderSetProfile,
    encoderSetRate,
    encoderPrepare,
    encoderPixelBuffer,
    encoderSubmit,
    encoderOutput,
    decoderParameterSets,
    decoderCreate,
    decoderSubmit,
    decoderOutput,
    aacCreate,
    aacEncode,
};

/// For tests: the next `count` times that any session takes `step`, it ends with `status`.
/// Replaces what was injected for that step before.
void injectCodecStatus(CodecStep step, CodecStatus status, int count = 1);

/// For the codecs: uses up one injected status; ok if there is none.
CodecStatus takeInjectedStatus(CodecStep step);

}  // namespace platform
