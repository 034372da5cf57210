// The coefficients of a line in one short text.

#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "tests/master/expense/in_process_master.h"

#include <gtest/gtest.h>

namespace {

EXPENSE_FACTOR Factor(int type, uint8_t single, double k, double wages = 1.0)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.fSingle = single;
    factor.dblDir = k;
    factor.dblSal = wages;
    return factor;
}

/// A list whose reads of one index fail.
class BrokenReads final : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE ReadFactor(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return index == broken ? E_FAIL : devhost::FormLine::ReadFactor(index, factor);
    }
    int32_t broken = -1;
};

class FactorTextTest : public InProcessMasterTest
{
protected:
    std::string TextOf(std::initializer_list<EXPENSE_FACTOR> factors, int broken = -1)
    {
        const auto line = MakeCom<BrokenReads>();
        line->broken = broken;
        for (const EXPENSE_FACTOR& factor : factors)
            line->AddFactor(&factor);
        return master->FormatFactorText(line.Get());
    }
};

} // namespace

TEST_F(FactorTextTest, ProductsPerComponent)
{
    EXPECT_EQ(TextOf({}), "");
    EXPECT_EQ(master->FormatFactorText(nullptr), "");
    EXPECT_EQ(TextOf({Factor(SI_USER_DEFINED, 1, 1.2)}), "") << "kind 15 ends the scan";
    EXPECT_EQ(TextOf({Factor(SI_NONE, 1, 1.2)}), "K=1.2;");
    EXPECT_EQ(TextOf({Factor(SI_REGIONAL, 0, 1.15)}), "Kзпл=1.15;Kзмш=1.15;");
    EXPECT_EQ(TextOf({Factor(SI_NONE, 0, 1.0, 1.1), Factor(SI_NONE, 0, 1.0, 1.2)}),
              "Kзпл=1.1*1.2;Kмаш=1*1;Kзмш=1*1;Kмат=1*1;Kтзт=1*1;Kтзм=1*1;");
    EXPECT_EQ(TextOf({Factor(SI_TIGHTNESS, 0, 1.0, 1.1), Factor(SI_INDEXING, 0, 2.0)}),
              "Kзпл=1.1;Kмаш=1;Kзмш=1;Kтзт=1;Kтзм=1;");
}

TEST_F(FactorTextTest, UnreadableCoefficientIsLeftOut)
{
    EXPECT_EQ(TextOf({Factor(SI_NONE, 0, 1.0, 1.1), Factor(SI_NONE, 0, 1.0, 1.2)}, 1),
              "Kзпл=1.1;Kмаш=1;Kзмш=1;Kмат=1;Kтзт=1;Kтзм=1;");
}
