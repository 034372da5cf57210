#pragma once

#include "devhost/host/document.h"
#include "devhost/host/host.h"
#include "devhost/ui/factor_line_designer.h"
#include "tests/support/dialog_driver.h"

#include <gtest/gtest.h>

#include <vector>

struct SINGLE_EXPENSE;

/// A test that drives the module as the host does: the host's classes, a document and a first form, "Смета".
/// At its end the document lets go of its forms, masters and lines before the leak check looks, so that a
/// line or value that is still held is a leak of the module or of the test.
class HostTest : public testing::Test
{
protected:
    HostTest();
    void TearDown() override;

    /// A new cost table of Corvant.dll on the form, prepared with InitNew.
    CQVKMaster& AddCostTable(devhost::Form& form);
    CQVKMaster& AddCostTable() { return AddCostTable(form); }

    /// The lines of a master, in its order.
    static std::vector<int32_t> LineIds(CQVKMaster& master);
    /// The records of a table's rates, in its order: its lines of the rate kind that hold a rate's record.
    /// `base` is the table's line-type base.
    static std::vector<const SINGLE_EXPENSE*> RateRecords(CQVKMaster& table, int32_t base);
    /// The kinds of the notices waiting in the document that name a line no table holds: one that the host
    /// refused, which has no id.
    std::vector<int32_t> PendingNoticesOfUnplacedLines() const;

    /// The selection windows that a test does not play are cancelled.
    SelectionWindowsCancelled selectionWindows;
    /// The designer of a new line of coefficients is confirmed as it opens, unless a ModalUser plays it.
    devhost::FactorLineDesignersConfirmed factorLineDesigners{[] { return ModalUser::IsActive(); }};
    devhost::Host host;
    ComPtr<devhost::Document> document;
    devhost::Form& form;
};
