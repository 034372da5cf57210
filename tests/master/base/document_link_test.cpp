#include "master/base/standard_master.h"

#include "devhost/host/document.h"
#include "host/host_ids.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

TEST_F(HostTest, TheDocumentLinkAnswersForTheDocumentAndWithoutOne)
{
    CDocumentLink none;
    EXPECT_EQ(none.Flags(), 0x21F);
    EXPECT_EQ(none.Flags(DocumentFlag::None), 0) << "for an operation that takes no flag without a document";
    EXPECT_EQ(none.SecondValue(), 0);
    EXPECT_EQ(none.GetDocumentItemText(), L"");
    ComPtr<IUnknown> object;
    EXPECT_EQ(none.GetDocumentObject(object.Put()), E_FAIL);
    EXPECT_FALSE(object);

    CDocumentLink linked;
    linked.document = document.Get();
    document->SetCalcCode(0x80 | DocumentFlag::BaseFactors);
    document->SetFolder(L"C:\\Сметы");
    EXPECT_EQ(linked.Flags(), 0x81);
    EXPECT_EQ(linked.Flags(DocumentFlag::None), 0x81);
    EXPECT_EQ(linked.GetDocumentItemText(), L"C:\\Сметы");
    EXPECT_EQ(linked.GetDocumentObject(object.Put()), S_OK);
    EXPECT_TRUE(object);
    EXPECT_EQ(linked.GetDocumentObject(nullptr), E_POINTER) << "and the object is not kept";
}

} // namespace
