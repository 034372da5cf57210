// How the service object takes a database offline, against a service that stays busy.

#include "dataaccess/fb_service.h"

#include <gmock/gmock.h>

namespace {

constexpr int32_t kServiceBusy = 335544716;
constexpr int32_t kUnavailable = 335544375;

/// What the engine answers while a service is still busy, or when it cannot serve at all.
class ServiceFailure : public FbAccess::SQLException
{
public:
    explicit ServiceFailure(int32_t engineCode) : m_engineCode(engineCode) {}

    const char* what() const noexcept override { return "service answered"; }
    const char* Origin() const noexcept override { return "Service::Shutdown"; }
    const char* ErrorMessage() const noexcept override { return what(); }
    int32_t SqlCode() const noexcept override { return -901; }
    int32_t EngineCode() const noexcept override { return m_engineCode; }

private:
    int32_t m_engineCode;
};

/// A service manager that answers the first shutdowns with a failure, "busy" unless told otherwise;
/// nothing else may be asked of it.
class BusyServiceManager final : public FbAccess::IService
{
public:
    explicit BusyServiceManager(int busyAnswers, int32_t engineCode = kServiceBusy)
        : m_busyAnswers(busyAnswers), m_engineCode(engineCode)
    {
    }

    void Shutdown(const std::string& databaseFile, FbAccess::ShutdownMode mode, int32_t seconds) override
    {
        EXPECT_EQ(databaseFile, "est.fdb");
        EXPECT_EQ(mode, FbAccess::ShutdownMode::DenyAttachments);
        EXPECT_EQ(seconds, 60);
        if (++shutdowns <= m_busyAnswers)
            throw ServiceFailure(m_engineCode);
    }

    int shutdowns = 0;

private:
    [[noreturn]] static void Unexpected() { throw std::logic_error("not a part of shutting down"); }

    void Connect() override { Unexpected(); }
    bool Connected() override { Unexpected(); }
    void Disconnect() override { Unexpected(); }
    void GetVersion(std::string&) override { Unexpected(); }
    void AddUser(const FbAccess::ServiceUser&) override { Unexpected(); }
    void GetUser(FbAccess::ServiceUser&) override { Unexpected(); }
    void GetUsers(std::vector<FbAccess::ServiceUser>&) override { Unexpected(); }
    void ModifyUser(const FbAccess::ServiceUser&) override { Unexpected(); }
    void RemoveUser(const std::string&) override { Unexpected(); }
    void SetPageBuffers(const std::string&, int32_t) override { Unexpected(); }
    void SetSweepInterval(const std::string&, int32_t) override { Unexpected(); }
    void SetSyncWrite(const std::string&, bool) override { Unexpected(); }
    void SetReadOnly(const std::string&, bool) override { Unexpected(); }
    void SetReserveSpace(const std::string&, bool) override { Unexpected(); }
    void Restart(const std::string&) override { Unexpected(); }
    void Sweep(const std::string&) override { Unexpected(); }
    void Repair(const std::string&, int32_t) override { Unexpected(); }
    void StartBackup(const std::string&, const std::string&, int32_t) override { Unexpected(); }
    void StartRestore(const std::string&, const std::string&, int32_t, int32_t) override { Unexpected(); }
    const char* WaitMsg() override { Unexpected(); }
    void Wait() override { Unexpected(); }
    IService* AddRef() override { return this; }
    void Release() override {}

    const int m_busyAnswers;
    const int32_t m_engineCode;
};

TEST(FirebirdShutdownTest, TriesAgainWhileTheServiceIsBusy)
{
    BusyServiceManager manager(3);
    ShutDownForAttachments(manager, "est.fdb");
    EXPECT_EQ(manager.shutdowns, 4);
}

TEST(FirebirdShutdownTest, ServiceThatStaysBusyFailsTheShutdown)
{
    BusyServiceManager manager(4);
    EXPECT_THROW(ShutDownForAttachments(manager, "est.fdb"), ServiceFailure);
    EXPECT_EQ(manager.shutdowns, 4);
}

TEST(FirebirdShutdownTest, OtherFailuresEndItAtOnceWithTheirCodesAndTexts)
{
    BusyServiceManager manager(1, kUnavailable);
    try {
        ShutDownForAttachments(manager, "est.fdb");
        ADD_FAILURE() << "nothing was thrown";
    } catch (const ServiceFailure&) {
        ADD_FAILURE() << "thrown on as it came";
    } catch (const FbAccess::SQLException& error) {
        EXPECT_EQ(error.SqlCode(), -901);
        EXPECT_EQ(error.EngineCode(), kUnavailable);
        EXPECT_STREQ(error.Origin(), "Service::Shutdown");
        EXPECT_STREQ(
            error.what(),
            "*** FbAccess::Exception ***\nContext: Service::Shutdown\nMessage: service answered\n\n");
    }
    EXPECT_EQ(manager.shutdowns, 1);
}

} // namespace
