#include "app/Network/Api/Client/RequestTask.h"

#include "ui/core/WebRequest.h"

namespace kx {

RequestTask::RequestTask(ui::WebRequest& request)
    : request_(&request), url_(request.head().url.toEncoded()) {}

void RequestTask::cancel() const {
    if (auto* request = dynamic_cast<ui::WebRequest*>(request_.data()); request && request->isRunning()) {
        request->cancel();
    }
}

}  // namespace kx
