#include "ui/selection/coefficient_texts.h"

#include "common/numbers.h"
#include "common/text.h"

#include <map>

namespace {

// Decimals of the numbers of the questions.
constexpr int kFine = 10;
constexpr int kCoarse = 3;
// Decimals of the numbers of the grid.
constexpr int kCell = 6;

const char* KindText(int type)
{
    static const std::map<int, const char*> texts = {
        {SI_NONE, "Нет типа"},
        {SI_SALARY, "Зарплата"},
        {SI_MACHINE, "Машины и механизмы"},
        {SI_MATERIAL, "Материалы"},
        {SI_OVERHEAD, "НР"},
        {SI_PROFIT, "СП"},
        {SI_NDS, "НДС"},
        {SI_TIGHTNESS, "На стесненность"},
        {SI_ROADS, "Налог на пользователей дорог"},
        {SI_WINTER, "Зимнее удорожание"},
        {SI_MACH_SALARY, "ЗПм"},
        {SI_DIRECT, "Прямые"},
        {SI_LABOUR_COST, "Зарплата рабочих"},
        {SI_MACH_LABOUR_COST, "Зарплата машинистов"},
        {SI_WINTER_MATERIAL, "Зимнее удорожание материалов"},
        {SI_USER_DEFINED, "Пользовательский"},
        {SI_TECH_UNIT, "Тех.части"},
        {SI_INDEXING, "Индексация"},
        {SI_REGIONAL, "Районный на з/п"},
        {SI_EQUIPMENT, "Оборудование"},
        {SI_TEMP_BUILDING, "Временные здания и сооружения"},
        {SI_TEMP_BUILDING_BACK, "Возврат от временных зданий и сооружений"},
        {SI_MACH_SALARY_OVERHEAD, "НР от ЗПм"},
        {SI_MACH_SALARY_PROFIT, "СП от ЗПм"},
        {SI_OVERHEAD_BASE, "НР (базисные)"},
        {SI_PROFIT_BASE, "СП (базисные)"},
        {SI_MACH_SALARY_OVERHEAD_BASE, "НР от ЗПм (базисные)"},
        {SI_MACH_SALARY_PROFIT_BASE, "СП от ЗПм (базисные)"},
        {SI_OTHERS, "Индекс на прочие затраты"},
        {SI_PROFIT_CORRECTION, "Поправка к СП"},
        {SI_OVERHEAD_CORRECTION, "Поправка к НР"},
        {SI_OVERHEAD_BASE_CORRECTION, "Поправка к НР (базисным)"},
        {SI_PROFIT_BASE_CORRECTION, "Поправка к СП (базисным)"},
        {SI_MACH_SALARY_OVERHEAD_CORRECTION, "Поправка к НР от ЗПм"},
        {SI_MACH_SALARY_PROFIT_CORRECTION, "Поправка к СП от ЗПм"},
        {SI_MACH_SALARY_OVERHEAD_BASE_CORRECTION, "Поправка к НР(базисным) от ЗПм"},
        {SI_MACH_SALARY_PROFIT_BASE_CORRECTION, "Поправка к СП(базисным) от ЗПм"},
        {kExternalPartFactorType, "Территориальный"},
    };
    const auto found = texts.find(type);
    return found == texts.end() ? "" : found->second;
}

bool IsMachSalaryNorm(int type)
{
    return type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE &&
           type != SI_OVERHEAD_BASE && type != SI_PROFIT_BASE;
}

/// Label, number and "; ".
std::string Part(const char* label, double value)
{
    return std::string(label) + FormatUserNumberTrimmed(value, kCell) + "; ";
}

/// A label with "%s" filled by the number.
std::string Filled(const char* label, double value, int decimals)
{
    return ReplaceAll(label, "%s", FormatUserNumberTrimmed(value, decimals));
}

std::string GeneralList(const CCoeffView& v)
{
    return Filled("Кзп=%s; ", v.salary, kCoarse) + Filled("Кэмм=%s; ", v.machine, kCoarse) +
           Filled("Кзпм=%s; ", v.machSalary, kCoarse) + Filled("Кмат=%s; ", v.material, kFine) +
           Filled("Ктзт=%s; ", v.labour, kFine) + Filled("Ктзтм=%s; ", v.machLabour, kFine);
}

/// The values of a question. The list of the replace question (`detailed`) shows the values by which the
/// kind applies; the others show the general multiplier of the norms.
std::string ValueList(const CCoeffView& v, bool detailed, bool mtsn)
{
    if ((v.flags & LF_DIRECT) && v.type != SI_INDEXING && v.type != SI_FAKE)
        return Filled("К=%s", v.k, kFine);
    const bool byComponents = v.flags & (LF_FOT | LF_COMPONENT);
    switch (v.type) {
    case SI_FAKE:
        return {};
    case SI_INDEXING:
        if (v.flags & LF_COMPONENT)
            return Filled("Изп=%s; ", v.salary, kFine) + Filled("Иэмм=%s; ", v.machine, kFine) +
                   Filled("Изпм=%s; ", v.machSalary, kFine) + Filled("Имат=%s; ", v.material, kFine);
        return Filled("Ипр=%s", v.k, kFine);
    case SI_OVERHEAD:
    case SI_PROFIT:
        if (!detailed)
            return Filled("К=%s", v.k, kCoarse);
        if ((v.flags & LF_FOT) || (mtsn && (v.flags & kMtsnJobKindFlags)))
            return Filled("Кфот=%s", v.salary, kFine);
        return Filled("К=%s", v.k, kFine);
    case SI_REGIONAL:
    case SI_OVERHEAD_BASE:
    case SI_PROFIT_BASE:
    case SI_PROFIT_CORRECTION:
    case SI_OVERHEAD_CORRECTION:
    case SI_OVERHEAD_BASE_CORRECTION:
    case SI_PROFIT_BASE_CORRECTION:
        if (!detailed)
            return Filled("К=%s", v.k, kCoarse);
        return Filled("К=%s", byComponents ? v.salary : v.k, kFine);
    case SI_MACH_SALARY_OVERHEAD:
    case SI_MACH_SALARY_PROFIT:
    case SI_MACH_SALARY_OVERHEAD_BASE:
    case SI_MACH_SALARY_PROFIT_BASE:
        if (!detailed)
            return Filled("К=%s", v.k, kCoarse);
        return byComponents ? Filled("Кзпм=%s", v.machSalary, kFine) : Filled("К=%s", v.k, kFine);
    case SI_WINTER:
        if (!detailed)
            return GeneralList(v);
        if (!byComponents)
            return Filled("К=%s", v.k, kFine);
        return Filled("Кзп=%s; ", v.salary, kFine) + Filled("Кэмм=%s; ", v.machine, kFine) +
               Filled("Кзпм=%s; ", v.machSalary, kFine) + Filled("Ктзт=%s; ", v.labour, kFine) +
               Filled("Ктзтм=%s; ", v.machLabour, kFine);
    case SI_WINTER_MATERIAL:
        if (!detailed)
            return GeneralList(v);
        return byComponents ? Filled("Кмат=%s", v.material, kFine) : Filled("К=%s", v.k, kFine);
    default:
        return GeneralList(v);
    }
}

std::string Described(const char* head, const CCoeffView& v, const std::string& values, const char* tail)
{
    return std::string(head) + "\r\n\nШифр: " + ToAnsi(v.code) + "\r\nНаименование: " + ToAnsi(v.name) +
           "\r\nОбоснование: " + ToAnsi(v.reason) + "\r\nЗначения: " + values + tail;
}

} // namespace

std::string FormatCategoryText(int type, int origin, const std::string& docName)
{
    const std::string base = KindText(type);
    if (base.empty() || type == SI_NONE)
        return base;
    if (type == SI_USER_DEFINED && origin == 1)
        return base;
    if (type == SI_TECH_UNIT && origin == 1)
        return docName.empty() ? base : docName + ", " + base;
    switch (origin) {
    case 1:
        return base + " ВР";
    case 2:
        return base + " Польз.";
    default:
        return base;
    }
}

std::string FormatValueText(const CCoeffView& v, bool mtsn)
{
    if (v.type == SI_FAKE)
        return {};
    if ((v.flags & LF_DIRECT) && v.type != SI_INDEXING)
        return Part("К=", v.k);
    const bool byComponents = v.flags & (LF_COMPONENT | LF_FOT);
    switch (v.type) {
    case SI_OVERHEAD:
    case SI_PROFIT:
    case SI_OVERHEAD_BASE:
    case SI_PROFIT_BASE:
        if (byComponents || (mtsn && (v.flags & kMtsnJobKindFlags)))
            return Part("Кфот=", v.salary);
        return Part("К=", v.k);
    case SI_WINTER:
        return Part("Кзп=", v.salary) + Part("Кэмм=", v.machine) + Part("Кзпм=", v.machSalary) +
               Part("Ктзт=", v.labour) + Part("Ктзтм=", v.machLabour);
    case SI_WINTER_MATERIAL:
        return Part("Кмат=", v.material);
    case SI_INDEXING:
        if (!(v.flags & LF_COMPONENT))
            return Part("Ипр=", v.k);
        return Part("Изп=", v.salary) + Part("Иэмм=", v.machine) + Part("Изпм=", v.machSalary) +
               Part("Имат=", v.material);
    case SI_REGIONAL:
        return byComponents ? Part("Кфот=", v.salary) : Part("К=", v.k);
    case SI_MACH_SALARY_OVERHEAD:
    case SI_MACH_SALARY_PROFIT:
    case SI_MACH_SALARY_OVERHEAD_BASE:
    case SI_MACH_SALARY_PROFIT_BASE:
        // The single value of these norms is shown under the machinists' wages too.
        return Part("Кзпм=", byComponents ? v.machSalary : v.k);
    case SI_PROFIT_CORRECTION:
    case SI_OVERHEAD_CORRECTION:
    case SI_OVERHEAD_BASE_CORRECTION:
    case SI_PROFIT_BASE_CORRECTION:
        return Part("К=", v.k);
    case kExternalPartFactorType:
        return Part("Кзп=", v.salary) + Part("Кэмм=", v.machine) + Part("Кзпм=", v.machSalary) +
               Part("Кмат=", v.material);
    default:
        return Part("Кзп=", v.salary) + Part("Кэмм=", v.machine) + Part("Кзпм=", v.machSalary) +
               Part("Кмат=", v.material) + Part("Ктзт=", v.labour) + Part("Ктзтм=", v.machLabour);
    }
}

std::string FormatSearchText(const CCoeffView& v)
{
    std::string text = v.name.empty() ? "<Нет наименования>" : ToAnsi(v.name);
    std::string values;
    if (v.flags & LF_DIRECT) {
        if (v.type != SI_FAKE)
            values = Filled("К=%s", v.k, kFine);
    } else if (v.type == SI_FAKE) {
    } else if (v.type == SI_OVERHEAD || v.type == SI_PROFIT || v.type == SI_REGIONAL ||
               IsMachSalaryNorm(v.type) || v.type == SI_OVERHEAD_BASE || v.type == SI_PROFIT_BASE ||
               (v.type >= SI_PROFIT_CORRECTION && v.type <= SI_PROFIT_BASE_CORRECTION)) {
        values = Filled("К=%s", v.k, kCoarse);
    } else if (v.type == SI_INDEXING) {
        values = (v.flags & LF_COMPONENT)
                     ? Filled("Кзп=%s; ", v.salary, kFine) + Filled("Кэмм=%s; ", v.machine, kFine) +
                           Filled("Кзпм=%s; ", v.machSalary, kFine) + Filled("Кмат=%s; ", v.material, kFine)
                     : Filled("К=%s", v.k, kFine);
    } else {
        values = GeneralList(v);
    }
    if (!values.empty())
        text += (text.empty() ? "" : "\n") + values;
    if (!v.reason.empty())
        text += (text.empty() ? "Обоснование: " : "\nОбоснование: ") + ToAnsi(v.reason);
    return text;
}

std::string FormatKindConflictText(int type)
{
    switch (type) {
    case SI_OVERHEAD:
        return "Применены разные коэффициенты НР.\r\n\nЗаменить коэффициент НР?";
    case SI_PROFIT:
        return "Применены разные коэффициенты СП.\r\n\nЗаменить коэффициент СП?";
    case SI_WINTER:
        return "Применены разные коэффициенты зимнего удорожания.\r\n\nЗаменить коэффициент зимнего "
               "удорожания?";
    case SI_WINTER_MATERIAL:
        return "Применены разные коэффициенты зимнего удорожания материала.\r\n\n"
               "Заменить коэффициент зимнего удорожания материала?";
    case SI_INDEXING:
        return "Применены разные коэффициенты индексации.\r\n\nЗаменить индексный коэффициент?";
    case SI_OVERHEAD_BASE:
        return "Применены разные коэффициенты НР (базисный).\r\n\nЗаменить коэффициент НР (базисный)?";
    case SI_PROFIT_BASE:
        return "Применены разные коэффициенты СП (базисный).\r\n\nЗаменить коэффициент СП (базисный)?";
    default:
        return "Такой тип коэффициента уже применен.\r\n\nЗаменить коэффициент?";
    }
}

std::string FormatAlreadyAppliedText(const CCoeffView& chosen, bool mtsn)
{
    static const std::map<int, std::pair<const char*, const char*>> kinds = {
        {SI_OVERHEAD, {"Коэффициент НР уже применен.", "\r\n\nЗаменить коэффициент НР?"}},
        {SI_PROFIT, {"Коэффициент СП уже применен.", "\r\n\nЗаменить коэффициент СП?"}},
        {SI_WINTER,
         {"Коэффициент зимнего удорожания уже применен.", "\r\n\nЗаменить коэффициент зимнего удорожания?"}},
        {SI_WINTER_MATERIAL,
         {"Коэффициент зимнего удорожания материалов уже применен.",
          "\r\n\nЗаменить коэффициент зимнего удорожания материалов?"}},
        {SI_INDEXING, {"Коэффициент индексации уже применен.", "\r\n\nЗаменить индексный коэффициент?"}},
        {SI_MACH_SALARY_OVERHEAD,
         {"Коэффициент НР от ЗПм уже применен.", "\r\n\nЗаменить коэффициент НР от ЗПм?"}},
        {SI_MACH_SALARY_PROFIT,
         {"Коэффициент СП от ЗПм уже применен.", "\r\n\nЗаменить коэффициент СП от ЗПм?"}},
        {SI_MACH_SALARY_OVERHEAD_BASE,
         {"Коэффициент НР от ЗПм (базисный) уже применен.",
          "\r\n\nЗаменить коэффициент НР от ЗПм (базисный)?"}},
        {SI_MACH_SALARY_PROFIT_BASE,
         {"Коэффициент СП от ЗПм (базисный) уже применен.",
          "\r\n\nЗаменить коэффициент СП от ЗПм (базисный)?"}},
    };
    const auto found = kinds.find(chosen.type);
    const auto [head, tail] = found == kinds.end() ? std::pair{"Такой тип коэффициента уже применен.",
                                                               "\r\n\nЗаменить коэффициент?"}
                                                   : found->second;
    return Described(head, chosen, ValueList(chosen, true, mtsn), tail);
}

std::string FormatSimilarText(const CCoeffView& chosen)
{
    return Described("Коэффициент с такими значениями уже применен:", chosen, ValueList(chosen, false, false),
                     "\r\n\nВы действительно хотите применить еще один похожий коэффициент?");
}

std::string FormatRemoveFromTemplateText(const CCoeffView& coefficient)
{
    return Described("Коэффициент будет удалён из пользовательского шаблона:", coefficient,
                     ValueList(coefficient, false, false),
                     "\r\n\nВы действительно хотите удалить этот коэффициент?");
}
