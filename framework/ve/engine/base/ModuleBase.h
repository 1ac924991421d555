// The base of every module in the engine's graph.
//
// The engine's control thread calls these operations, in this order: ConnectStream, SetContext,
// CreateModule, then any number of (InitModule, any number of (StartModule, StopModule), UninitModule).
// Each returns 0 for success.
#pragma once

#include <string>
#include <utility>

#include "framework/ve/engine/base/Context.h"
#include "framework/ve/engine/base/StreamConnector.h"

namespace AVE {

class CModuleBase {
public:
    explicit CModuleBase(std::string name) : name_(std::move(name)) {}
    CModuleBase(const CModuleBase&) = delete;
    CModuleBase& operator=(const CModuleBase&) = delete;
    virtual ~CModuleBase() = default;

    virtual int CreateModule() { return 0; }
    /// The context outlives the module.
    virtual int SetContext(CContext& context) {
        context_ = &context;
        return 0;
    }
    /// The module's input.
    virtual CStreamConnector GetConnector(int /*pin*/) { return {}; }
    virtual int ConnectStream(int /*pin*/, CStreamConnector /*downstream*/) { return -1; }
    virtual int InitModule() { return 0; }
    virtual int StartModule() { return 0; }
    virtual int StopModule() { return 0; }
    virtual int UninitModule() { return 0; }

    const std::string& GetModuleName() const { return name_; }

protected:
    CContext* context_ = nullptr;

private:
    const std::string name_;
};

}  // namespace AVE
