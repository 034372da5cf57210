// Lines that an importer asks for one request at a time.

#include "common/host_objects.h"
#include "common/host_text.h"
#include "host/exchange_objects.h"
#include "host/host_ids.h"
#include "master/expense/auto_created_lines.h"
#include "master/expense/line_kinds.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

class AutoCreatedLinesTest : public InProcessMasterTest
{
protected:
    _AutoCreateAnyLineData Request(int kind)
    {
        _AutoCreateAnyLineData request{};
        request.iKind = kind;
        request.iBeforeLineID = -1;
        request.pName = name.Get();
        request.dblQuantity = 5.0;
        request.iFieldsUnloaded = AutoCreateField::Name;
        return request;
    }

    ComPtr<IHostText> name = MakeHostText(L"Песок");
};

TEST_F(AutoCreatedLinesTest, AMaterialIsMadeBeforeTheFirstTotalAndFilledFromTheRequest)
{
    const auto text = Add(LT_TEXT);
    const auto total = Add(LT_TOTAL);
    Add(LT_TOTAL);
    _AutoCreateAnyLineData request = Request(AutoCreateKind::Material);
    int id = -1;

    ASSERT_EQ(AutoCreateAnyLine(*master, &id, &request), S_OK);

    const std::vector<int32_t> ids = master->Lines().Ids();
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[1], id);
    EXPECT_EQ(ids[2], total->GetLineID());
    ComPtr<IFormLine> line;
    ASSERT_EQ(master->GetLine(id, line.Put()), S_OK);
    EXPECT_EQ(LineKindOf(*master, line.Get()), LT_MATERIAL);
    const auto& material = *static_cast<const EXP_MATERIAL2*>(QueryExpenseLine(line.Get())->GetRecord());
    EXPECT_STREQ(material.wcName, L"Песок");
    EXPECT_DOUBLE_EQ(material.dblQuantity, 5.0);
    EXPECT_EQ(ids[0], text->GetLineID());
}

TEST_F(AutoCreatedLinesTest, ATextLineGoesAtTheEndOfATableWithoutTotal)
{
    Add(LT_TEXT);
    _AutoCreateAnyLineData request = Request(AutoCreateKind::Text);
    int id = -1;
    ASSERT_EQ(AutoCreateAnyLine(*master, &id, &request), S_OK);
    EXPECT_EQ(master->Lines().Ids().back(), id);
}

TEST_F(AutoCreatedLinesTest, WhatCannotBeMadeLeavesNoLine)
{
    _AutoCreateAnyLineData request = Request(2);
    int id = -1;
    EXPECT_EQ(AutoCreateAnyLine(*master, &id, &request), E_NOTIMPL);
    EXPECT_EQ(AutoCreateAnyLine(*master, &id, nullptr), E_POINTER);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(master->Lines().size(), 0u);

    CMasterExcelImport import(dynamic_cast<ComRoot&>(*master), *master);
    request = Request(AutoCreateKind::Text);
    request.iEntry = 1;
    EXPECT_EQ(import.AutoCreateAnyLine(&id, &request), E_NOTIMPL);
    EXPECT_EQ(master->Lines().size(), 0u);
}

} // namespace
