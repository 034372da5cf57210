#pragma once

// The stand-in reference-database server of the host installation. While a ReferenceServer lives, the
// module creates server objects by the server's class id, as it does on a real installation; they all work
// on the same data, follow the script and record what they were asked.

#include "devhost/reference/reference_data.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace devhost {

/// The name under which the Reset of the server's enumerators can be made to fail.
inline constexpr char kEnumResetCall[] = "EnumReset";
/// The name under which the server's enumerators record each S_OK they answer past their end.
inline constexpr char kEnumPastEndCall[] = "EnumPastEnd";

/// What the user and the server do when the module asks them.
struct ServerScript
{
    /// The codes that the user picks in each rate selection, from the base that is asked.
    std::deque<std::vector<std::wstring>> chosenRates;
    /// The id that the user picks in each resource picker; -1 cancels.
    std::deque<int> chosenResources;
    /// The index that the user picks among bases; -1 cancels.
    std::deque<int> chosenBases;
    /// Where a rate search that lets the user choose (its flags without 0x2) finds the code in several bases:
    /// the index of the match that the user picks, in the order of the bases; -1 cancels. None left: no
    /// choice, as a search that does not let the user choose.
    std::deque<int> chosenMatches;
    /// The factor of each unit change; absent: the server refuses to convert.
    std::deque<double> unitFactors;
    /// Calls, by their name, that fail with the code; the server gives its error text with it.
    /// kEnumResetCall makes the Reset of the server's enumerators fail.
    std::map<std::string, HRESULT> failures;
    /// The server's rate search answers S_FALSE.
    bool declineRateSearch = false;
    /// Past their end the server's enumerators answer S_OK and hand out nothing, as a server that breaks the
    /// rules, recording kEnumPastEndCall with the call that made them where they know it; each ends as it
    /// should after kMaxAnswersPastTheEnd of them.
    bool answerPastTheEnd = false;
    static constexpr int kMaxAnswersPastTheEnd = 50;
};

class ReferenceServer
{
public:
    /// Offers the server's class with the sample data. One lives at a time.
    explicit ReferenceServer(ReferenceData data = ReferenceData::Sample());
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;
    ~ReferenceServer();

    /// The server alive, or null.
    static ReferenceServer* Running();

    ReferenceData data;
    ServerScript script;

    /// From now on no server can be created, as on an installation without one.
    void Withdraw();
    /// From now on creating a server fails with the code.
    void FailCreation(HRESULT code) { m_creationFailure = code; }
    HRESULT CreationFailure() const { return m_creationFailure; }

    /// The calls made, each as "Name" or "Name(arguments)".
    const std::vector<std::string>& Calls() const { return m_calls; }
    /// Only the names of the calls.
    std::vector<std::string> CallNames() const;
    void ClearCalls() { m_calls.clear(); }
    /// How many server objects were created.
    int Created() const { return m_created; }

    /// Records the call and answers its scripted failure (with error information) or S_OK.
    HRESULT Enter(const std::string& name, const std::string& arguments = {});
    void CountCreation() { ++m_created; }

private:
    std::vector<std::string> m_calls;
    HRESULT m_creationFailure = S_OK;
    DWORD m_cookie = 0;
    int m_created = 0;
};

/// The text that the server gives with a scripted failure of the call.
std::wstring ScriptedErrorText(const std::string& name);

} // namespace devhost
