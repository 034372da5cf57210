#include "refdb/unit_question.h"

#include "common/numbers.h"
#include "common/text.h"
#include "platform/message_box.h"

namespace QVEXP {

std::string UnitChange::Description() const
{
    return "Исходные данные:\r\n" + oldCode + " - " + oldName + "\r\nНовые данные:\r\n" + newCode + " - " +
           newName;
}

std::string UnitQuestionText(const std::string& oldUnit, const std::string& newUnit)
{
    return "Новая единица измерения [" + newUnit + "] не совпадает с исходной [" + oldUnit +
           "].\r\nПересчитать норму расхода (количество)?";
}

bool ApplyUnitFactor(IQVExpServer& server, const UnitChange& change, double& quantity)
{
    double factor = -1.0;
    const std::string description = change.Description();
    if (server.AskUnitFactor(change.oldUnit.c_str(), change.newUnit.c_str(), description.c_str(), &factor) !=
        S_OK)
        return false;
    quantity = IsNearlyEqual(factor, 0.0) ? 0.0 : quantity / factor;
    return true;
}

void AskUnitChange(IQVExpServer& server, const UnitChange& change, double& quantity)
{
    if (change.oldUnit.empty())
        return;
    const std::string oldUnit = ToUpperCp1251(change.oldUnit);
    const std::string newUnit = ToUpperCp1251(change.newUnit);
    if (oldUnit == newUnit)
        return;
    if (ShowMessageBox(UnitQuestionText(oldUnit, newUnit), std::string("СНБ"), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    ApplyUnitFactor(server, change, quantity);
}

} // namespace QVEXP
