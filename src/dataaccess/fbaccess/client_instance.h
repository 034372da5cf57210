#pragma once

#include "dataaccess/fbaccess/detail.h"
#include "dataaccess/fbaccess/gds.h"

namespace fbaccess_detail {

class ClientInstanceImpl final : public Counted<IClientInstance>, public IGds
{
public:
    explicit ClientInstanceImpl(bool embedded) : m_gds(embedded) {}

    ServiceRef ServiceFactory(const std::string& server, const std::string& user,
                              const std::string& password) override;
    DatabaseRef DatabaseFactory(const std::string& server, const std::string& database,
                                const std::string& user, const std::string& password, const std::string& role,
                                const std::string& charSet, const std::string& createParams) override;
    bool CheckVersion(int32_t version) override;
    int32_t GDSVersion() override { return m_gds.Call().version; }
    void SetPath(const std::string& path) override { m_gds.path = path; }

    GDS* Gds() override { return &m_gds; }

private:
    GDS m_gds;
};

// The engine's name for something on a server; an empty `server` means this machine.
std::string OnServer(const std::string& server, const std::string& name);

// The item that every attachment, to a database or a service manager, sends as true.
constexpr uint8_t kTrustedRoleItem = isc_dpb_trusted_role;

} // namespace fbaccess_detail
