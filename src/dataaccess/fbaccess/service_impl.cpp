// The connection to the service manager, and the starting and following of its tasks.
#include "dataaccess/fbaccess/service_impl.h"

namespace fbaccess_detail {

ServiceImpl::ServiceImpl(std::string server, std::string user, std::string password,
                         ClientInstanceImpl* instance)
    : m_server(std::move(server)), m_user(std::move(user)), m_password(std::move(password)),
      m_instance(instance)
{
}

ServiceImpl::~ServiceImpl()
{
    Quietly([this] { Disconnect(); });
}

GDS& ServiceImpl::RequireGds(const char* origin) const
{
    Require(m_instance, origin, "Instance is not assigned.");
    GDS& gds = m_instance->Gds()->Call();
    Require(gds.version >= GDS::kApiVersion, "Service", "Requires the version 6 of GDS32.DLL");
    return gds;
}

GDS& ServiceImpl::RequireConnected(const char* origin)
{
    GDS& gds = RequireGds(origin);
    Require(Connected(), origin, "Service is not connected.");
    return gds;
}

void ServiceImpl::Connect()
{
    constexpr char kOrigin[] = "Service::Connect";
    if (Connected())
        return;
    GDS& gds = RequireGds(kOrigin);
    Require(!m_user.empty(), kOrigin, "Unspecified user name.");
    Require(!m_password.empty(), kOrigin, "Unspecified user password.");

    IISPB block;
    block.AddTag(isc_spb_version);
    block.AddTag(isc_spb_current_version);
    block.AddBool(kTrustedRoleItem, true);
    block.InsertString(isc_spb_user_name, 1, m_user);
    block.InsertString(isc_spb_password, 1, m_password);
    const std::string name = OnServer(m_server, "service_mgr");
    const EngineStatus status = CallEngine(gds, &GDS::isc_service_attach, LengthForEngine(name), name.c_str(),
                                           &m_handle, block.Size(), block.Data());
    if (status.Errors())
        m_handle = 0;
    status.Check(kOrigin, "isc_service_attach failed");
}

void ServiceImpl::Disconnect()
{
    constexpr char kOrigin[] = "Service::Disconnect";
    if (!Connected())
        return;
    const EngineStatus status = CallEngine(RequireGds(kOrigin), &GDS::isc_service_detach, &m_handle);
    m_handle = 0;
    status.Check(kOrigin, "isc_service_detach failed");
}

RB ServiceImpl::Query(const char* origin, char item, int16_t answerSize)
{
    constexpr unsigned short kNothingSent = 0;
    GDS& gds = RequireConnected(origin);
    RB answer(answerSize, gds);
    CallEngine(gds, &GDS::isc_service_query, &m_handle, nullptr, kNothingSent, nullptr, short{sizeof item},
               &item, answer.Size(), answer.Data())
        .Check(origin, "isc_service_query failed");
    return answer;
}

void ServiceImpl::GetVersion(std::string& version)
{
    constexpr int16_t kAnswerSize = 250;
    Query("Service::GetVersion", isc_info_svc_server_version, kAnswerSize)
        .GetString(isc_info_svc_server_version, version);
}

void ServiceImpl::Start(const char* origin, const IISPB& task)
{
    CallEngine(RequireGds(origin), &GDS::isc_service_start, &m_handle, nullptr, task.Size(), task.Data())
        .Check(origin, "isc_service_start failed");
}

void ServiceImpl::Run(const char* origin, const IISPB& task)
{
    Start(origin, task);
    Wait();
}

std::string ServiceImpl::NextLine()
{
    std::string line;
    Query("ServiceImpl::Wait", isc_info_svc_line, RB::kDefaultSize).GetString(isc_info_svc_line, line);
    return line;
}

const char* ServiceImpl::WaitMsg()
{
    RequireConnected("Service::WaitMsg");
    m_lastLine = NextLine();
    return m_lastLine.empty() ? nullptr : m_lastLine.c_str();
}

void ServiceImpl::Wait()
{
    constexpr DWORD kPauseMilliseconds = 1;
    RequireConnected("Service::Wait");
    do {
        Sleep(kPauseMilliseconds);
    } while (!NextLine().empty());
}

} // namespace fbaccess_detail
