#include "tests/support/recording_master.h"
#include "tests/support/host_test.h"

#include "devhost/host/form_line.h"
#include "host/host_ids.h"

#include <gmock/gmock.h>

namespace devhost {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr LINE_TYPE_KEY kRate{4902, 0, 0};

class DocumentTest : public HostTest
{
protected:
    DocumentTest() : recorder(MakeCom<RecordingMaster>()), master(form.AddMaster(recorder.Get())) {}

    ComPtr<RecordingMaster> recorder;
    CQVKMaster& master;
};

TEST_F(DocumentTest, TheSiteAddsALineAndHasItPreparedUnlessTheModeSaysNot)
{
    // Preparing the first line creates a second one before it, as an initialiser may.
    recorder->onInitNewLine = [&](IFormLine& line) {
        if (line.GetLineID() == 1)
            form.InsertLine(master, 1, kRate, CreateMode::Filled);
    };

    const ComPtr<IFormLine> first = form.InsertLine(master, -1, kRate);
    const ComPtr<IFormLine> loaded = form.InsertLine(master, -1, kRate, CreateMode::Loaded);

    EXPECT_THAT(recorder->Ids(), ElementsAre(2, 1, 3));
    EXPECT_THAT(recorder->initialised, ElementsAre(1)) << "modes 2 and 50 fill their lines themselves";
    EXPECT_EQ(first->GetMasterID(), master.GetMasterID());
    ASSERT_EQ(document->PendingNotices().size(), 1u);
    EXPECT_EQ(document->PendingNotices()[0].kind, Notice::LineAdded);
    EXPECT_EQ(document->PendingNotices()[0].lineId, 1);
}

TEST_F(DocumentTest, NewLineIdsStayClearOfTheIdsOfLoadedLines)
{
    const ComPtr<IFormLine> line = MakeCom<FormLine>();
    line->SetLineID(40);
    ASSERT_EQ(form.SiteOf(master).AddLine(-1, line.Get(), CreateMode::Loaded), S_OK);

    EXPECT_EQ(form.InsertLine(master, -1, kRate)->GetLineID(), 41);
}

TEST_F(DocumentTest, ARefusedLineIsNotAdded)
{
    form.SiteOf(master).RefuseLineAt(2);
    form.InsertLine(master, -1, kRate);
    ComPtr<IFormLine> refused;
    EXPECT_EQ(master.CreateLine(-1, kRate.iTypeID, 0, 0, CreateMode::Filled, refused.Put()), E_FAIL);
    form.InsertLine(master, -1, kRate);

    EXPECT_THAT(recorder->Ids(), ElementsAre(1, 2));
}

TEST_F(DocumentTest, TheFormRemovesTheLinesThatTheMasterNames)
{
    for (int i = 0; i < 3; ++i)
        form.InsertLine(master, -1, kRate);

    int32_t ids[] = {3, 1, 7};
    master.NotifyForm(3, ids, 0);

    EXPECT_THAT(recorder->Ids(), ElementsAre(2));
    EXPECT_THAT(form.RemovedLines(), ElementsAre(3, 1));
}

TEST_F(DocumentTest, ACellWriteSyncsTheLineAndNoticesWaitForTheirDelivery)
{
    const ComPtr<IFormLine> line = form.InsertLine(master, -1, kRate, CreateMode::Filled);
    CQVKMaster& other = form.AddMaster(MakeCom<RecordingMaster>().Get());

    form.WriteField(*line.Get(), LineField::Quantity, L"2,5");
    EXPECT_THAT(recorder->synced, ElementsAre(std::pair(1, LineField::Quantity)));
    EXPECT_THAT(recorder->deliveries, IsEmpty());

    // A notice that a master sends while it handles the others waits for the next delivery.
    recorder->onInitNewLine = nullptr;
    document->NotifyChange(Notice::PropertyChanged, &form, &other, nullptr, Property::MoneyDigits, nullptr);
    EXPECT_EQ(document->DeliverNotices(), 2u);
    EXPECT_EQ(document->DeliverNotices(), 0u);

    const SeenNotice cell{Notice::HostLineChanged, form.Id(), master.GetMasterID(), 1, LineField::Quantity};
    const SeenNotice property{Notice::PropertyChanged, form.Id(), other.GetMasterID(), -1,
                              Property::MoneyDigits};
    EXPECT_THAT(recorder->deliveries, ElementsAre(ElementsAre(cell, property)));
    ComPtr<IQVCellData> quantity;
    ASSERT_EQ(line->GetProperty(LineField::Quantity, quantity.Put()), S_OK);
    EXPECT_EQ(quantity->GetDouble(), 2.5);
}

TEST_F(DocumentTest, ACellEditGoesThroughTheMastersEditor)
{
    const ComPtr<IFormLine> line = form.InsertLine(master, -1, kRate, CreateMode::Filled);

    form.EditCell(*line.Get(), 11, L"Нет");

    EXPECT_EQ(line->GetPrintFlag(), 0);
    EXPECT_THAT(recorder->synced, ElementsAre(std::pair(1, 11)));
    EXPECT_EQ(document->PendingNotices().size(), 1u);
    EXPECT_THROW(form.EditCell(*line.Get(), 3, L"2"), ECOMError);
}

TEST_F(DocumentTest, AnswersForItsFormsAndTheirObjects)
{
    Form& statement =
        document->AddForm("Дефектная ведомость", MakeGuid("00000000-0000-0000-0000-0000000000AB"));
    statement.SetGroup(form.Id());
    statement.DefineSection(1, L"Земляные работы");

    EXPECT_EQ(document->GetDocumentFormGroup(statement.Id()), form.Id());
    EXPECT_EQ(document->GetDocumentFormGroup(99), -1);
    TaskArray<int32_t> related;
    ASSERT_EQ(document->GetRelatedFormIds(form.Id(), form.Id(), related.Put()), S_OK);
    EXPECT_THAT(related.ToVector(), ElementsAre(statement.Id()));

    ComPtr<IHostSection> section;
    ASSERT_EQ(statement.GetFormSection(1, section.Put()), S_OK);
    EXPECT_STREQ(section->GetTextW(), L"Земляные работы");

    ComPtr<IUnknown> formObject, context;
    ASSERT_EQ(document->GetFormObject(form.Id(), formObject.Put()), S_OK);
    ComPtr<ICalcContextSetup> setup = QueryOrThrow<ICalcContextSetup>(formObject.Get());
    ASSERT_EQ(setup->GetCalcContext(context.Put()), S_OK);
    EXPECT_EQ(context.Get(), &document->CalcContextOf(form.Id()));

    // The items of the document are its forms, which give their masters.
    EXPECT_EQ(document->GetNextItemIndex(-1), form.Id());
    EXPECT_EQ(document->GetNextItemIndex(form.Id()), statement.Id());
    EXPECT_EQ(document->GetNextItemIndex(statement.Id()), -3);
    ComPtr<IUnknown> item, itemMaster;
    ASSERT_EQ(document->GetDocumentMaster(form.Id(), item.Put()), S_OK);
    ASSERT_EQ(QueryOrThrow<IHostForm>(item.Get())->GetFormMaster(master.GetMasterID(), itemMaster.Put()),
              S_OK);
    EXPECT_EQ(itemMaster.Get(), AsUnknown(&master));
    EXPECT_EQ(document->GetDocumentMaster(99, item.Put()), E_FAIL);

    ASSERT_EQ(statement.AddSection(L"Кровля"), S_OK);
    TaskArray<int32_t> sections;
    ASSERT_EQ(statement.GetSectionIds(sections.Put(), 0), S_OK);
    EXPECT_THAT(sections.ToVector(), ElementsAre(1, 2));

    document->SetGroupJobKinds(3, {L"Земляные работы", L"Кровли"});
    ComPtr<IEnumString> names;
    ASSERT_EQ(form.GetGroupJobKindNames(3, names.Put()), S_OK);
    LPOLESTR first = nullptr;
    ASSERT_EQ(names->Next(1, &first, nullptr), S_OK);
    EXPECT_STREQ(first, L"Земляные работы");
    CoTaskMemFree(first);
    int32_t target = 0;
    EXPECT_EQ(document->GetTargetVersion(&target), E_FAIL);
}

} // namespace
} // namespace devhost
