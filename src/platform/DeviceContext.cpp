/*
 * Builds the LinkRuntime over the context's own model and hub; close() destroys it while both
 * stay.
 */
#include "platform/DeviceContext.h"

namespace zax::platform {

DeviceContext::DeviceContext(AppSettings& settings)
    : m_runtime(std::make_unique<LinkRuntime>(m_model, m_events, settings))
{
}

DeviceContext::~DeviceContext() = default;

void DeviceContext::close()
{
    m_runtime.reset();
}

} // namespace zax::platform
