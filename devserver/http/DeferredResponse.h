#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace devserver {

struct ApiResponse;

// An answer a handler gives later, e.g. once work on another thread is done. Both ends
// live on the event loop's thread: the handler resolves it once, the transport takes it.
class DeferredResponse
{
public:
    using Sink = std::function<void(const ApiResponse &)>;

    DeferredResponse();
    ~DeferredResponse();

    void resolve(const ApiResponse &response);
    // Called at once when already resolved.
    void onResolved(Sink sink);

private:
    std::unique_ptr<ApiResponse> m_response;
    Sink m_sink;
};

} // namespace devserver
