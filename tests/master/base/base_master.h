#pragma once

// A small master on the base master, with a few line types and properties of its own, put on a form of the
// stand-in host as the host puts every master.

#include "master/base/standard_master.h"
#include "tests/support/host_test.h"

#include <vector>

inline constexpr CLSID CLSID_TestMaster = MakeGuid("3C0F45C6-9D0B-4F4B-9B8E-4A7E2F2D9B01");

namespace TestLine {
constexpr int32_t Base = 700;
/// Lines of the table, of which the placeholder shows the empty-calculation text.
constexpr int32_t Header = Base + 0;
constexpr int32_t Placeholder = Base + 1;
constexpr int32_t Rate = Base + 2;
constexpr int32_t Material = Base + 3;
/// A type that may not be inserted.
constexpr int32_t Total = Base + 4;
} // namespace TestLine

class TestMaster : public CStandardMaster
{
public:
    TestMaster();

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    void STDMETHODCALLTYPE Recalculate() override { ++recalculations; }

    // Rate lines carry these indirect-cost corrections while `linesHaveFactors` is set.
    int32_t HasLineFactors(IFormLine*) override { return linesHaveFactors; }
    int32_t GetLineIndexFactors(IFormLine* line, double* overhead, double* profit, double* baseOverhead,
                                double* baseProfit) override;
    int32_t GetLineIndirectJobKindID(IFormLine*) override { return 41; }
    HRESULT OnPropertySaving(int32_t* id) override;
    HRESULT OnPropertyLoaded(int32_t* id) override;

    using CStandardMaster::MutableCompatibilitySwitches;
    using CStandardMaster::MutableProperties;
    using CStandardMaster::SetCompatibility36;
    using CStandardMaster::SetCompatibility40;
    using CStandardMaster::SetDataVersion;
    using CStandardMaster::SetMonthYear;

    int recalculations = 0;
    int32_t linesHaveFactors = 0;
    double lineFactors[4] = {1.0, 1.0, 1.0, 1.0};
    /// When set, run with the id of each stored property as it is saved, resp. loaded; they may throw, as a
    /// step that fails.
    void (*propertySaving)(int32_t id) = nullptr;
    void (*propertyLoaded)(int32_t id) = nullptr;
};

using TestMasterObject = ComExtend<ComRoot, WithIids<TestMaster, IID_CQVKMaster>, ErrorInfoFor<CQVKMaster>>;

class BaseMasterTest : public HostTest
{
protected:
    BaseMasterTest();

    /// A new master on the form, bound as the host binds it.
    TestMaster& AddMaster(devhost::Form& target);
    TestMaster& AddMaster() { return AddMaster(form); }

    /// A line the user inserts before `before` (-1: at the end).
    ComPtr<IFormLine> Insert(TestMaster& master, int32_t type, int32_t before = -1);
    /// Lines of the types, at the end, in order; answers their ids.
    std::vector<int32_t> Fill(TestMaster& master, std::vector<int32_t> types);

    /// The texts the module posted to the host's log.
    std::vector<std::wstring> Log() const { return host.LogTexts(); }
    /// The notices of a kind sent so far, as their values.
    std::vector<int32_t> Notices(int32_t kind) const;
};
