/*
 * Brings an answer and its receiver together in either order: whichever of resolve() and
 * onResolved() comes second makes the delivery.
 */
#include "DeferredResponse.h"

#include "ApiResponse.h"

namespace devserver {

// Defined here because unique_ptr needs the complete ApiResponse to delete it.
DeferredResponse::DeferredResponse() = default;
DeferredResponse::~DeferredResponse() = default;

void DeferredResponse::resolve(const ApiResponse &response)
{
    // The first answer stands; later ones are ignored.
    if (m_response)
        return;
    m_response = std::make_unique<ApiResponse>(response);
    // The sink is cleared before it runs, so it is called once and what it captured is released
    // afterwards.
    if (m_sink)
        std::exchange(m_sink, nullptr)(*m_response);
}

void DeferredResponse::onResolved(Sink sink)
{
    if (m_response)
        sink(*m_response);
    else
        m_sink = std::move(sink);
}

} // namespace devserver
