#include "master/recalc/handled_properties.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kHandledProperties[] = {
    110, 117, 118, 130, 133, 138, 150, 152, 157, 173, 180, 199, 210, 213, 214,  225,
    227, 228, 233, 236, 246, 257, 258, 260, 275, 285, 286, 289, 290, 296, 1000, 141414,
};

} // namespace

bool IsMasterPropertyHandled(CExpenseMaster& master, int32_t property)
{
    if (property == Property::SingleMoneyDigits || property == Property::SingleNumberDigits)
        return GetMasterPropertyInt(&master, Property::RoundUnitValues) != 0;
    return std::find(std::begin(kHandledProperties), std::end(kHandledProperties), property) !=
           std::end(kHandledProperties);
}
