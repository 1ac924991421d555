// The link from one module's output pin to the input of the next. Called on the producer's thread.
#pragma once

#include "framework/ve/engine/base/Delegate.h"
#include "framework/ve/engine/base/MemDataBlock.h"
#include "framework/ve/engine/base/StreamType.h"

namespace AVE {

enum class CStreamCommand { endOfStream = 2 };

struct CStreamConnector {
    CDelegate<CMemDataBlock&> OnBuffer;
    CDelegate<const CStreamType&> OnFormat;
    CDelegate<CStreamCommand> OnCommand;
    /// The consumer lends a block to be filled and handed to OnBuffer; it stays null when none is free.
    CDelegate<CMemDataBlock*&> GetBuffer;
};

}  // namespace AVE
