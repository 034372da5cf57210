#include "devhost/host/expression_parser.h"

#include "platform/automation.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

namespace devhost {
namespace {

using ExpressionParserTest = HostTest;

TEST_F(ExpressionParserTest, ChecksNumbersAndEvaluatesFormulasOfTheFormsContext)
{
    ComPtr<IExpressionParser> parser;
    ASSERT_EQ(CoCreateInstance(CLSID_ExpressionParser, nullptr, CLSCTX_INPROC_SERVER, IID_IExpressionParser,
                               parser.PutVoid()),
              S_OK);
    document->FormulaVariablesOf(form.Id())[L"Длина"] = 4;
    parser->SetCalcContext(&document->CalcContextOf(form.Id()));

    EXPECT_EQ(parser->SetText(Bstr(L"12.5").Get()), S_OK);
    EXPECT_EQ(parser->Check(1), S_OK);
    EXPECT_EQ(parser->SetText(Bstr(L"Длина*2,5").Get()), S_OK);
    EXPECT_EQ(parser->Check(1), S_FALSE);
    EXPECT_EQ(parser->Check(0), S_OK) << "the old behaviour takes a formula with a value";

    ComPtr<IQVCellData> result;
    EXPECT_EQ(parser->GetResult(0, result.Put()), E_FAIL) << "nothing evaluated yet";
    ASSERT_EQ(parser->Evaluate(), S_OK);
    ASSERT_EQ(parser->GetResult(0, result.Put()), S_OK);
    EXPECT_EQ(result->GetDouble(), 10);

    EXPECT_EQ(parser->SetText(Bstr(L"2*(3").Get()), S_FALSE);
    EXPECT_EQ(parser->Evaluate(), E_FAIL);
}

} // namespace
} // namespace devhost
