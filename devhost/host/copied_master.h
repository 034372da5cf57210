#pragma once

// A master of the host that a summary estimate reads through a copy: the host's own object around a cost
// table of the module, which it aggregates, answering IHostCopiedMaster itself.

#include "host/summary_interfaces.h"
#include "platform/com_object.h"

namespace devhost {

class CopiedMaster : public ComObject<IHostCopiedMaster>
{
public:
    /// The cost table comes from `factory`, aggregated in this object.
    explicit CopiedMaster(ComPtr<IClassFactory> factory) : m_factory(std::move(factory)) {}

    /// How often a summary readied the master for its copy.
    int PreparedCopies() const { return m_prepared; }

    HRESULT STDMETHODCALLTYPE PrepareCopy() override
    {
        ++m_prepared;
        return S_OK;
    }

    IUnknown* FindInterface(REFIID iid) override;

protected:
    void FinalConstruct() override;
    void FinalRelease() noexcept override { m_inner = nullptr; }

private:
    ComPtr<IClassFactory> m_factory;
    ComPtr<IUnknown> m_inner;
    int m_prepared = 0;
};

} // namespace devhost
