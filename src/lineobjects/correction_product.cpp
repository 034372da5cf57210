// The product of a line's correction coefficients of an indirect cost.

#include "master/expense/expense_master.h"

double CExpenseMaster::GetCorrectionProduct(int32_t, ICoefficient*, std::string* formula,
                                            std::string* reasons)
{
    if (formula)
        formula->clear();
    if (reasons)
        reasons->clear();
    return 1.0;
}
