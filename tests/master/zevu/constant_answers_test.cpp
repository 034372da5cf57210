#include "host/calc_engine.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_records.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>

namespace {

using ConstantAnswersTest = ZevuTableTest;

struct ConstantAnswer
{
    const char* name;
    std::function<int64_t(CExpenseTabrelon&)> ask;
    int64_t expected;
};

constexpr int64_t kTrue = 1, kFalse = 0, kOk = 0, kNone = -1, kNotImplemented = E_NOTIMPL;

// The operations that answer a constant and do nothing else, with the answer each must give.
const ConstantAnswer kConstantAnswers[] = {
    {"SyncLineType38", [](CExpenseTabrelon& t) { return t.SyncLineType38(nullptr, -1); }, kTrue},
    {"SyncTransportLine2", [](CExpenseTabrelon& t) { return t.SyncTransportLine2(nullptr, -1); }, kTrue},
    {"SyncLoadUnloadLine2", [](CExpenseTabrelon& t) { return t.SyncLoadUnloadLine2(nullptr, -1); }, kTrue},
    {"SetupKindZeroLine", [](CExpenseTabrelon& t) { return t.SetupKindZeroLine(nullptr); }, kTrue},
    {"SetupMachineResourceLine", [](CExpenseTabrelon& t) { return t.SetupMachineResourceLine(nullptr); },
     kTrue},
    {"SetupLabourResourceLine", [](CExpenseTabrelon& t) { return t.SetupLabourResourceLine(nullptr); },
     kTrue},
    {"SetupMachinistLabourResourceLine",
     [](CExpenseTabrelon& t) { return t.SetupMachinistLabourResourceLine(nullptr); }, kTrue},
    {"SetupSubTotalLine", [](CExpenseTabrelon& t) { return t.SetupSubTotalLine(nullptr); }, kTrue},
    {"SetupTransportLine2", [](CExpenseTabrelon& t) { return t.SetupTransportLine2(nullptr); }, kTrue},
    {"SetupUnloadingLine", [](CExpenseTabrelon& t) { return t.SetupUnloadingLine(nullptr); }, kTrue},
    {"ApplyMaterialResourceCalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyMaterialResourceCalcItem(nullptr, item);
     },
     kTrue},
    {"ApplyMaterialLineCalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyMaterialLineCalcItem(nullptr, item);
     },
     kTrue},
    {"ApplyTransportCalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyTransportCalcItem(nullptr, item);
     },
     kTrue},
    {"ApplyTransport2CalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyTransport2CalcItem(nullptr, item);
     },
     kTrue},
    {"ApplyLoadUnloadCalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyLoadUnloadCalcItem(nullptr, item);
     },
     kTrue},
    {"ApplyLoadUnload2CalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyLoadUnload2CalcItem(nullptr, item);
     },
     kTrue},
    {"ApplyMachineLineCalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyMachineLineCalcItem(nullptr, item);
     },
     kTrue},
    {"ApplyTotalCalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyTotalCalcItem(nullptr, item);
     },
     kTrue},
    {"ApplyFactorCalcItem",
     [](CExpenseTabrelon& t) {
         LINE_CALC_ITEM item{};
         return t.ApplyFactorCalcItem(nullptr, item);
     },
     kTrue},
    {"Reserved715", [](CExpenseTabrelon& t) { return t.Reserved715(); }, kTrue},
    {"Reserved716", [](CExpenseTabrelon& t) { return t.Reserved716(); }, kTrue},
    {"Reserved717", [](CExpenseTabrelon& t) { return t.Reserved717(); }, kTrue},
    {"Reserved623", [](CExpenseTabrelon& t) { return t.Reserved623(); }, kTrue},
    {"Reserved954", [](CExpenseTabrelon& t) { return t.Reserved954(); }, kTrue},
    {"Reserved958", [](CExpenseTabrelon& t) { return t.Reserved958(); }, kTrue},
    {"Reserved1015", [](CExpenseTabrelon& t) { return t.Reserved1015(); }, kTrue},
    {"Reserved1016", [](CExpenseTabrelon& t) { return t.Reserved1016(); }, kTrue},
    {"Reserved1017", [](CExpenseTabrelon& t) { return t.Reserved1017(); }, kTrue},
    {"Reserved1018", [](CExpenseTabrelon& t) { return t.Reserved1018(); }, kTrue},
    {"Reserved1019", [](CExpenseTabrelon& t) { return t.Reserved1019(); }, kTrue},
    {"Reserved1020", [](CExpenseTabrelon& t) { return t.Reserved1020(); }, kTrue},
    {"Reserved1029", [](CExpenseTabrelon& t) { return t.Reserved1029(); }, kTrue},
    {"Reserved1030", [](CExpenseTabrelon& t) { return t.Reserved1030(); }, kTrue},
    {"Reserved1031", [](CExpenseTabrelon& t) { return t.Reserved1031(); }, kTrue},
    {"Reserved1032", [](CExpenseTabrelon& t) { return t.Reserved1032(); }, kTrue},
    {"Reserved1033", [](CExpenseTabrelon& t) { return t.Reserved1033(); }, kTrue},
    {"Reserved1034", [](CExpenseTabrelon& t) { return t.Reserved1034(); }, kTrue},
    {"Reserved1035", [](CExpenseTabrelon& t) { return t.Reserved1035(); }, kTrue},
    {"Reserved1036", [](CExpenseTabrelon& t) { return t.Reserved1036(); }, kTrue},
    {"Reserved1037", [](CExpenseTabrelon& t) { return t.Reserved1037(); }, kTrue},
    {"Reserved1038", [](CExpenseTabrelon& t) { return t.Reserved1038(); }, kTrue},
    {"IFactorsKZList::Reserved5",
     [](CExpenseTabrelon& t) { return QueryAs<IFactorsKZList>(&t)->Reserved5(); }, kTrue},

    {"Reserved55", [](CExpenseTabrelon& t) { return t.Reserved55(); }, kFalse},
    {"Reserved56", [](CExpenseTabrelon& t) { return t.Reserved56(); }, kFalse},
    {"Reserved621", [](CExpenseTabrelon& t) { return t.Reserved621(); }, kFalse},
    {"Reserved908", [](CExpenseTabrelon& t) { return t.Reserved908(); }, kFalse},
    {"Reserved933", [](CExpenseTabrelon& t) { return t.Reserved933(); }, kFalse},
    {"Reserved941", [](CExpenseTabrelon& t) { return t.Reserved941(); }, kFalse},
    {"Reserved1043", [](CExpenseTabrelon& t) { return t.Reserved1043(); }, kFalse},
    {"Reserved1044", [](CExpenseTabrelon& t) { return t.Reserved1044(); }, kFalse},
    {"Reserved1045", [](CExpenseTabrelon& t) { return t.Reserved1045(); }, kFalse},
    {"Reserved1046", [](CExpenseTabrelon& t) { return t.Reserved1046(); }, kFalse},
    {"Reserved1047", [](CExpenseTabrelon& t) { return t.Reserved1047(); }, kFalse},
    {"Reserved1048", [](CExpenseTabrelon& t) { return t.Reserved1048(); }, kFalse},
    {"Reserved1049", [](CExpenseTabrelon& t) { return t.Reserved1049(); }, kFalse},
    {"Reserved1050", [](CExpenseTabrelon& t) { return t.Reserved1050(); }, kFalse},
    {"CanStoreResourceInstitute",
     [](CExpenseTabrelon& t) {
         std::string text;
         return t.CanStoreResourceInstitute(1, -1, text);
     },
     kFalse},
    {"SetResourceInstitute", [](CExpenseTabrelon& t) { return t.SetResourceInstitute(1, -1, "text"); },
     kFalse},
    {"Reserved781",
     [](CExpenseTabrelon& t) {
         std::string text;
         return t.Reserved781(1, -1, text);
     },
     kFalse},
    {"Reserved782", [](CExpenseTabrelon& t) { return t.Reserved782(1, -1, "text"); }, kFalse},
    {"Reserved783",
     [](CExpenseTabrelon& t) {
         std::string text;
         return t.Reserved783(1, -1, text);
     },
     kFalse},
    {"Reserved784", [](CExpenseTabrelon& t) { return t.Reserved784(1, -1, "text"); }, kFalse},
    {"Reserved785",
     [](CExpenseTabrelon& t) {
         std::string text;
         return t.Reserved785(1, -1, text);
     },
     kFalse},
    {"Reserved786", [](CExpenseTabrelon& t) { return t.Reserved786(1, -1, "text"); }, kFalse},

    {"Reserved7", [](CExpenseTabrelon& t) { return t.Reserved7(0); }, kOk},
    {"OnPropertyLoaded",
     [](CExpenseTabrelon& t) {
         int32_t id = 1;
         return t.OnPropertyLoaded(&id);
     },
     kOk},
    {"OnPropertySaving",
     [](CExpenseTabrelon& t) {
         int32_t id = 1;
         return t.OnPropertySaving(&id);
     },
     kOk},
    {"WriteXmlCommonPrintableExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlCommonPrintableExtra(nullptr, nullptr, nullptr, nullptr); },
     kOk},
    {"WriteXmlAdditionalSumExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlAdditionalSumExtra(nullptr, nullptr, nullptr, nullptr); },
     kOk},
    {"WriteXmlFactorExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlFactorExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"WriteXmlTotalExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlTotalExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"WriteXmlExpenseExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlExpenseExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"WriteXmlMaterialExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlMaterialExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"WriteXmlMachineExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlMachineExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"WriteXmlTransportExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlTransportExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"WriteXmlLadingExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlLadingExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"WriteXmlUnloadingExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlUnloadingExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"WriteXmlTextExtra",
     [](CExpenseTabrelon& t) { return t.WriteXmlTextExtra(nullptr, nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlCommonPrintableExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlCommonPrintableExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlAdditionalSumDataExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlAdditionalSumDataExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlFactorExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlFactorExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlExpenseExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlExpenseExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlTotalExtra", [](CExpenseTabrelon& t) { return t.ReadXmlTotalExtra(nullptr, nullptr, nullptr); },
     kOk},
    {"ReadXmlMaterialExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlMaterialExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlMachineExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlMachineExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlTransportExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlTransportExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlLadingExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlLadingExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlUnloadingExtra",
     [](CExpenseTabrelon& t) { return t.ReadXmlUnloadingExtra(nullptr, nullptr, nullptr); }, kOk},
    {"ReadXmlTextExtra", [](CExpenseTabrelon& t) { return t.ReadXmlTextExtra(nullptr, nullptr, nullptr); },
     kOk},
    {"Reserved540", [](CExpenseTabrelon& t) { return t.Reserved540(); }, kOk},
    {"Reserved612", [](CExpenseTabrelon& t) { return t.Reserved612(); }, kOk},
    {"Reserved613", [](CExpenseTabrelon& t) { return t.Reserved613(); }, kOk},
    {"Reserved878", [](CExpenseTabrelon& t) { return t.Reserved878(); }, kOk},
    {"Reserved904", [](CExpenseTabrelon& t) { return t.Reserved904(); }, kOk},
    {"Reserved925", [](CExpenseTabrelon& t) { return t.Reserved925(); }, kOk},
    {"IExpCoeff::Reserved5", [](CExpenseTabrelon& t) { return QueryAs<IExpCoeff>(&t)->Reserved5(); }, kOk},

    {"Reserved747", [](CExpenseTabrelon& t) { return t.Reserved747(nullptr, -1, nullptr, nullptr); }, kNone},
    {"Reserved748", [](CExpenseTabrelon& t) { return t.Reserved748(nullptr, -1, nullptr, nullptr); }, kNone},
    {"Reserved749", [](CExpenseTabrelon& t) { return t.Reserved749(nullptr, -1, nullptr, nullptr); }, kNone},
    {"LoadLineOfKind750",
     [](CExpenseTabrelon& t) { return t.LoadLineOfKind750(nullptr, -1, nullptr, nullptr); }, kNone},
    {"ITransForm::Reserved5", [](CExpenseTabrelon& t) { return QueryAs<ITransForm>(&t)->Reserved5(); },
     kNone},

    {"IJobKindData::Reserved15",
     [](CExpenseTabrelon& t) {
         const EXPENSE_FACTOR factor{};
         return QueryAs<IJobKindData>(&t)->Reserved15(&factor);
     },
     kNotImplemented},
    {"IJobKindData::Reserved16",
     [](CExpenseTabrelon& t) {
         int32_t count = 0;
         return QueryAs<IJobKindData>(&t)->Reserved16(&count);
     },
     kNotImplemented},
    {"IJobKindData::Reserved17",
     [](CExpenseTabrelon& t) {
         EXPENSE_FACTOR factor{};
         return QueryAs<IJobKindData>(&t)->Reserved17(0, &factor);
     },
     kNotImplemented},
    {"IJobKindData::Reserved18", [](CExpenseTabrelon& t) { return QueryAs<IJobKindData>(&t)->Reserved18(); },
     kNotImplemented},
};

TEST_F(ConstantAnswersTest, EveryLineOfAnExpenseTableMayCarryFactors)
{
    EXPECT_EQ(table.CExpenseMaster::HasLineFactors(nullptr), 1);
}

TEST_F(ConstantAnswersTest, EachOperationGivesItsConstant)
{
    for (const ConstantAnswer& entry : kConstantAnswers) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.ask(table), entry.expected);
    }
}

} // namespace
