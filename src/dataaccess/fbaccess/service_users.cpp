// The users of the server's security database.
#include "dataaccess/fbaccess/service_impl.h"

namespace fbaccess_detail {
namespace {

template <class Value>
struct UserField
{
    uint8_t item;
    Value ServiceUser::*member;
};

// All but the user name, which begins a record.
constexpr UserField<std::string> kTextFields[] = {
    {isc_spb_sec_password, &ServiceUser::password},
    {isc_spb_sec_firstname, &ServiceUser::firstname},
    {isc_spb_sec_middlename, &ServiceUser::middlename},
    {isc_spb_sec_lastname, &ServiceUser::lastname},
};

constexpr UserField<uint32_t> kIdFields[] = {
    {isc_spb_sec_userid, &ServiceUser::userid},
    {isc_spb_sec_groupid, &ServiceUser::groupid},
};

void AddGivenFields(IISPB& task, const ServiceUser& user)
{
    for (const auto& [item, member] : kTextFields) {
        if (!(user.*member).empty())
            task.InsertString(item, kTaskTextWidth, user.*member);
    }
    for (const auto& [item, member] : kIdFields) {
        if (user.*member != 0)
            task.AddInt(item, static_cast<int32_t>(user.*member));
    }
}

// Takes the id that `rest` begins with, if it does: unlike the texts, an id has no length before it.
bool TakeId(const RB& answer, std::string_view& rest, ServiceUser& user)
{
    constexpr size_t kItemSize = 1 + sizeof(uint32_t);
    for (const auto& [item, member] : kIdFields) {
        if (rest.size() >= kItemSize && rest.front() == item) {
            user.*member = static_cast<uint32_t>(answer.Number(rest.substr(1, sizeof(uint32_t))));
            rest.remove_prefix(kItemSize);
            return true;
        }
    }
    return false;
}

// An answer that did not fit the buffer gives the users up to the cut.
std::vector<ServiceUser> ParseUsers(const RB& answer, GDS& gds, const char* origin)
{
    if (answer.Bytes().front() != isc_info_svc_get_users)
        throw SQLExceptionImpl(EngineStatus(gds), origin, "isc_service_query returned unexpected answer");

    std::vector<ServiceUser> users(1);
    for (std::string_view rest = answer.Bytes().substr(Cluster::kHeadSize);;) {
        if (TakeId(answer, rest, users.back()))
            continue;
        const std::optional<Cluster> text = answer.TakeCluster(rest);
        if (!text)
            break;
        if (text->item == isc_spb_sec_username)
            users.emplace_back().username = text->data;
        for (const auto& [item, member] : kTextFields) {
            if (text->item == item && !text->data.empty())
                users.back().*member = text->data;
        }
    }
    std::erase_if(users, [](const ServiceUser& user) { return user.username.empty(); });
    return users;
}

} // namespace

IISPB ServiceImpl::UserTask(const char* origin, uint8_t action, const std::string& username)
{
    RequireConnected(origin);
    Require(!username.empty(), origin, "Username required.");
    IISPB task;
    task.AddTag(action);
    task.InsertString(isc_spb_sec_username, kTaskTextWidth, username);
    return task;
}

void ServiceImpl::AddUser(const ServiceUser& user)
{
    constexpr char kOrigin[] = "Service::AddUser";
    IISPB task = UserTask(kOrigin, isc_action_svc_add_user, user.username);
    Require(!user.password.empty(), kOrigin, "Password required.");
    AddGivenFields(task, user);
    Run(kOrigin, task);
}

void ServiceImpl::ModifyUser(const ServiceUser& user)
{
    constexpr char kOrigin[] = "Service::ModifyUser";
    IISPB task = UserTask(kOrigin, isc_action_svc_modify_user, user.username);
    AddGivenFields(task, user);
    Run(kOrigin, task);
}

void ServiceImpl::RemoveUser(const std::string& username)
{
    constexpr char kOrigin[] = "Service::RemoveUser";
    Run(kOrigin, UserTask(kOrigin, isc_action_svc_delete_user, username));
}

RB ServiceImpl::QueryUsers(const char* origin, const IISPB& task)
{
    constexpr int16_t kAnswerSize = 8000;
    Start(origin, task);
    return Query(origin, isc_info_svc_get_users, kAnswerSize);
}

void ServiceImpl::GetUser(ServiceUser& user)
{
    constexpr char kOrigin[] = "Service::GetUser";
    const RB answer = QueryUsers(kOrigin, UserTask(kOrigin, isc_action_svc_display_user, user.username));
    const std::vector<ServiceUser> found = ParseUsers(answer, RequireGds(kOrigin), kOrigin);
    user = found.empty() ? ServiceUser() : found.back();
}

void ServiceImpl::GetUsers(std::vector<ServiceUser>& users)
{
    constexpr char kOrigin[] = "Service::GetUsers";
    GDS& gds = RequireConnected(kOrigin);
    IISPB task;
    task.AddTag(isc_action_svc_display_user);
    const RB answer = QueryUsers(kOrigin, task);
    users.clear();
    users = ParseUsers(answer, gds, kOrigin);
}

} // namespace fbaccess_detail
