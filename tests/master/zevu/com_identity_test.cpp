// The interfaces of the registered class, as the host may reach them: every one of its map that the class
// answers obeys COM's identity rules with every other, and the interfaces of the master chain that are not
// in its map stay out of the host's reach.

#include "host/database_change.h"
#include "host/exchange_interfaces.h"
#include "host/expense_master.h"
#include "host/price_index.h"
#include "host/test_interfaces.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

struct NamedIid
{
    const char* name;
    IID iid;
};

// The class's map, in the order QueryInterface searches it.
const NamedIid kMap[] = {
    {"CQVKMaster", MakeGuid("4CCDDC38-1681-43CA-BAC6-867C07D1F385")},
    {"IExpenseMaster", MakeGuid("8D5BDADA-07A3-4896-80DF-72139CBF6F83")},
    {"IResourceAccess", MakeGuid("2A17D876-C902-4DFA-8207-0604AA1EFBB6")},
    {"IRecalcPrice", MakeGuid("DBF458AC-0C7C-43FF-A668-76F5D7B9E971")},
    {"IJobCharacters", MakeGuid("82C2C43B-CAF3-4182-8970-EB67592008E4")},
    {"ISubContractors", MakeGuid("9439FF4F-2808-4DC3-A2A7-0691DCB9D929")},
    {"IMaster", MakeGuid("7736EF20-5B53-43B2-9EED-B6DCD5694A5F")},
    {"IExpenses", MakeGuid("B2DFE3A1-E528-4CAC-8A5C-84A545498544")},
    {"IPersistOleDB", MakeGuid("822B38F3-B677-4BFC-8BD5-24080C9EEEFD")},
    {"IRowsetNotify", MakeGuid("0C733A83-2A1C-11CE-ADE5-00AA0044773D")},
    {"IARPSSave", MakeGuid("E6975BA9-B6A7-443E-806E-8586B99FBE02")},
    {"IPelitExchange", MakeGuid("D13D01DE-795C-4674-870F-3680AE61D5F8")},
    {"ISupportErrorInfo", MakeGuid("DF0B3D60-548F-101B-8E65-08002B2BD119")},
    {"IARPSLoad", MakeGuid("DA4DB4A6-65B0-4D8D-A50F-146605C9049E")},
    {"IAVSLoad2", MakeGuid("E5E26261-16EB-4B63-8022-7BBC2E8EFCB9")},
    {"IResumptiveExpenseMaster", MakeGuid("1A82DFF4-9599-4178-BE6D-B91372B114A3")},
    {"IQVCoeffToolbarData", MakeGuid("F72775ED-2ABD-4D8B-92CB-676039BE08F2")},
    {"IJobKindModule", MakeGuid("A42635AD-DED4-4309-A905-B0CB5E9EE7F9")},
    {"IJobKindData", MakeGuid("BAF446DE-D4D7-47B1-89EC-35421BD598CA")},
    {"IJobKindAndWorkTypeSetup", MakeGuid("DDB4DD00-2616-4679-A995-447AC9612BCA")},
    {"ICalcContextSetup", MakeGuid("EA95C871-BB5E-4368-BFCA-9DCAD4FED989")},
    {"IExpCoeff", MakeGuid("BEEFD3AC-5C49-43CE-BA87-31E03E4164F7")},
    {"IExpMastersActCorrection", MakeGuid("6CFE8740-0423-4446-B082-FBBA5302A772")},
    {"ISectionLineInfo", MakeGuid("B47509CC-2012-4120-B1B4-CE41F277E023")},
    {"IExpenseMasterPI", MakeGuid("2FA5F4E3-C148-4DF2-84A7-C00D15B7F7A7")},
    {"IZeroQuantityLines", MakeGuid("018701B2-51F1-47F8-BADA-2ABF11FF7FF5")},
    {"IFactorsKZList", MakeGuid("4564A32D-3A25-46A6-8871-8B65175C7632")},
    {"ITransForm", MakeGuid("100E12DB-BF2E-4A86-8E80-D00E16DB079A")},
    {"IExpenseMasterCopyTune", MakeGuid("8AC92CA2-325F-406D-82A0-00568BD2477B")},
    {"IMasterPropDlgCalcDisabler", MakeGuid("1BD309B2-4AEC-496B-8EE3-E3D5A0F9AF1D")},
    {"IDatabaseChangeDisable", MakeGuid("9FF6B872-118C-44D7-9405-3D5D8EDF688B")},
    {"ISetupCompatible", MakeGuid("D1EE5C3D-8DD1-484E-A4F0-157296EAC2F8")},
    {"ICmltSpecificCalc", MakeGuid("A6B1630D-46F9-4BD1-8F83-E74C181ABB3C")},
    {"IHiddenResource2", MakeGuid("09D074CE-283B-4AEA-A772-1280D0C540F9")},
    {"IBIMImportMaster", MakeGuid("024CF6CB-0419-46CB-8CCC-79E47D24BD72")},
    {"INewCalcUnacMachLabCost4122", MakeGuid("2AD06320-3F5C-4C11-A795-AA219B2F2EF1")},
    {"INewCalcIndirectRound4111", MakeGuid("89C9C324-4B4D-49BD-A6A3-03E542A87BF8")},
};
static_assert(std::size(kMap) == 37);

class ComIdentityTest : public HostTest
{
protected:
    CQVKMaster& master = AddCostTable();

    /// The interfaces of the map that the class answers now.
    std::vector<std::pair<const NamedIid*, ComPtr<IUnknown>>> Answered()
    {
        std::vector<std::pair<const NamedIid*, ComPtr<IUnknown>>> answered;
        for (const NamedIid& entry : kMap) {
            ComPtr<IUnknown> object;
            const HRESULT result = master.QueryInterface(entry.iid, object.PutVoid());
            EXPECT_TRUE(result == S_OK || result == E_NOINTERFACE) << entry.name;
            EXPECT_EQ(result == S_OK, object != nullptr) << entry.name;
            if (object)
                answered.emplace_back(&entry, object);
        }
        return answered;
    }
};

TEST_F(ComIdentityTest, EveryInterfaceOfTheMapReachesEveryOtherAndTheSameIdentity)
{
    const auto answered = Answered();
    ComPtr<IUnknown> identity;
    ASSERT_EQ(master.QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);

    for (const auto& [from, object] : answered) {
        SCOPED_TRACE(from->name);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, unknown.PutVoid()), S_OK);
        EXPECT_EQ(unknown, identity);
        for (const auto& [to, expected] : answered) {
            ComPtr<IUnknown> reached;
            EXPECT_EQ(object->QueryInterface(to->iid, reached.PutVoid()), S_OK) << to->name;
            EXPECT_EQ(reached, expected) << to->name;
        }
        // What one interface refuses, every other refuses too.
        ComPtr<IUnknown> refused;
        EXPECT_EQ(object->QueryInterface(IID_IDispatch, refused.PutVoid()), E_NOINTERFACE);
        EXPECT_EQ(refused, nullptr);
    }
}

TEST_F(ComIdentityTest, AnswersEveryInterfaceOfItsMap)
{
    std::vector<std::string> missing;
    for (const NamedIid& entry : kMap) {
        ComPtr<IUnknown> object;
        if (master.QueryInterface(entry.iid, object.PutVoid()) != S_OK)
            missing.emplace_back(entry.name);
    }
    EXPECT_THAT(missing, testing::IsEmpty());
}

TEST_F(ComIdentityTest, CountsReferencesOnTheOneObject)
{
    const auto answered = Answered();
    for (const auto& [entry, object] : answered) {
        SCOPED_TRACE(entry->name);
        const ULONG before = object->AddRef();
        EXPECT_EQ(master.AddRef(), before + 1);
        master.Release();
        object->Release();
    }
    EXPECT_EQ(master.QueryInterface(IID_CQVKMaster, nullptr), E_POINTER);
}

TEST_F(ComIdentityTest, TheChainsOtherInterfacesStayInside)
{
    const NamedIid inside[] = {
        {"IAVSLoad", __uuidof(IAVSLoad)},
        {"IExpMasterExchangeData", __uuidof(IExpMasterExchangeData)},
        {"IExpMasterExchangeSource", __uuidof(IExpMasterExchangeSource)},
        {"IBaseTestMaster", __uuidof(IBaseTestMaster)},
        {"ITestExpenseMaster", __uuidof(ITestExpenseMaster)},
        {"IMasterExcelImport", __uuidof(IMasterExcelImport)},
        {"IDatabaseChange", __uuidof(IDatabaseChange)},
        {"INewCalcFormulaRound405x", __uuidof(INewCalcFormulaRound405x)},
        {"INewCalcMultiFactors4Totals4132", __uuidof(INewCalcMultiFactors4Totals4132)},
        {"INewCalcUnacMachTotal4134", __uuidof(INewCalcUnacMachTotal4134)},
        {"INewCalcRoundDecifierIndirectTotal4134", __uuidof(INewCalcRoundDecifierIndirectTotal4134)},
        {"IOptionalDataInfo", __uuidof(IOptionalDataInfo)},
        {"IExpenseMasterPI2", __uuidof(IExpenseMasterPI2)},
    };
    for (const NamedIid& entry : inside) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(master.QueryInterface(entry.iid, object.PutVoid()), E_NOINTERFACE) << entry.name;
        EXPECT_EQ(object, nullptr) << entry.name;
    }
}

} // namespace
