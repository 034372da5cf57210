#pragma once

// The kinds of the conflicts that a change of normative base records, and the sentences with which their
// producers report them. Pairs are for base prices and for current prices.

namespace ConflictKind {
enum : int
{
    None = 0,
    RateFound = 1,
    RateNotFound = 2,
    RateSeveral = 3,
    ResourceFound = 5,
    ResourceNotFound = 6,
    ResourceSeveral = 7,
    ResourceUnit = 8,
    ResourceFoundCurrent = 9,
    ResourceNotFoundCurrent = 10,
    ResourceSeveralCurrent = 11,
    ResourceUnitCurrent = 12,
    FreeResourceFound = 13,
    FreeResourceNotFound = 14,
    FreeResourceSeveral = 15,
    FreeResourceUnit = 16,
    FreeResourceFoundCurrent = 17,
    FreeResourceNotFoundCurrent = 18,
    FreeResourceSeveralCurrent = 19,
    FreeResourceUnitCurrent = 20,
    IndexingJobKindFound = 21,
    IndexingJobKindNotFound = 22,
    IndexingJobKindSeveral = 23,
    IndirectJobKindFound = 24,
    IndirectJobKindNotFound = 25,
    IndirectJobKindSeveral = 26,
    // 27 to 30 belong to the regional master alone.
    CorrectionsUpdated = 31,
    CorrectionsNotUpdated = 32,
    AccountedStateChanged = 36,
    FreeAccountedStateChanged = 37,
};
} // namespace ConflictKind

/// Whether a conflict of the kind records a success rather than a doubt.
constexpr bool IsSuccessConflictKind(int kind)
{
    switch (kind) {
    case ConflictKind::RateFound:
    case ConflictKind::ResourceFound:
    case ConflictKind::ResourceFoundCurrent:
    case ConflictKind::FreeResourceFound:
    case ConflictKind::FreeResourceFoundCurrent:
    case ConflictKind::IndexingJobKindFound:
    case ConflictKind::IndirectJobKindFound:
    case ConflictKind::CorrectionsUpdated:
        return true;
    default:
        return false;
    }
}

/// The sentences of the conflicts, printf formats over narrow texts.
namespace ConflictText {
inline constexpr char kRateFound[] =
    "Для шифра \"%s\" найдена расценка в выбранной сметно-нормативной базе \"%s\"";
inline constexpr char kRateNotFound[] =
    "Расценка \"%s - %s\" не найдена в выбранной сметно-нормативной базе \"%s\"";
inline constexpr char kRateSeveral[] =
    "Для шифра \"%s\" найдено более одной(%d) расценки в выбранной сметно-нормативной базе \"%s\"";
inline constexpr char kResourceFound[] =
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" найдена стоимость в выбранной базе \"%s\"";
inline constexpr char kResourceNotFound[] =
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" не найдена стоимость в выбранной базе \"%s\"";
inline constexpr char kLabourNotFound[] =
    "Для ресурсов трудозатрат с разрядом %s не найдена стоимость в выбранной базе \"%s\"";
inline constexpr char kResourceSeveral[] =
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" найдено %d стоимостей в выбранной базе \"%s\"";
inline constexpr char kLabourSeveral[] =
    "Для ресурсов трудозатрат с разрядом %s найдено %d стоимостей в выбранной базе \"%s\"";
inline constexpr char kResourceUnit[] =
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" единица измерения \"%s\" не "
    "совпадает с единицей измерения стоимости \"%s\" в выбранной базе \"%s\"";
inline constexpr char kFreeResourceFound[] =
    "Для свободного ресурса \"%s - %s\" найдена стоимость в выбранной базе \"%s\"";
inline constexpr char kFreeResourceNotFound[] =
    "Для свободного ресурса \"%s - %s\" не найдена стоимость в выбранной базе \"%s\"";
inline constexpr char kFreeResourceSeveral[] =
    "Для свободного ресурса \"%s - %s\" найдено %d стоимостей в выбранной базе \"%s\"";
inline constexpr char kFreeResourceUnit[] =
    "Для свободного ресурса \"%s - %s\" единица измерения \"%s\" не совпадает с "
    "единицей измерения стоимости \"%s\" в выбранной базе \"%s\"";
inline constexpr char kRateJobKindFound[] =
    "Для расценки \"%s - %s\" удалось найти вид работ в выбранной базе \"%s\"";
inline constexpr char kFreeJobKindFound[] =
    "Для свободного ресурса \"%s - %s\" удалось найти вид работ в выбранной базе \"%s\"";
inline constexpr char kAnalogueFound[] = "Для вида работ \"%s\" удалось найти аналог в выбранной базе \"%s\"";
inline constexpr char kRateJobKindNotFound[] =
    "Для расценки \"%s - %s\" не удалось найти вид работ в выбранной базе \"%s\"";
inline constexpr char kFreeJobKindNotFound[] =
    "Для свободного ресурса \"%s - %s\" не удалось найти вид работ в выбранной базе \"%s\"";
inline constexpr char kFreeJobKindNoRate[] =
    "Для свободного ресурса \"%s - %s\" не удалось найти вид работ в выбранной "
    "базе \"%s\", так как отсутствует предыдущая расценка";
inline constexpr char kFreeJobKindRateConflict[] = "Для свободного ресурса \"%s - %s\" не удалось найти вид "
                                                   "работ в выбранной базе \"%s\", так как у предыдущей "
                                                   "расценки имеется конфликт подбора видов работ";
inline constexpr char kAnalogueNotFound[] =
    "Для вида работ \"%s\" не удалось найти аналог в выбранной базе \"%s\"";
inline constexpr char kRateJobKindSeveral[] =
    "Для расценки \"%s - %s\" найдено %d видов работ в выбранной базе \"%s\"";
inline constexpr char kRateJobKindNoDefault[] =
    "Для расценки \"%s - %s\" найдено %d видов работ в выбранной базе "
    "\"%s\", так как для данной расценки не указан вид работ по умолчанию";
inline constexpr char kFreeJobKindSeveral[] =
    "Для свободного ресурса \"%s - %s\" найдено %d видов работ в выбранной базе \"%s\"";
inline constexpr char kFreeJobKindNoDefault[] =
    "Для свободного ресурса \"%s - %s\" найдено %d видов работ в выбранной базе \"%s\", так как для данного "
    "свободного ресурса не указан вид работ по умолчанию";
inline constexpr char kAnalogueSeveral[] =
    "Для вида работ \"%s\" найдено %d аналогов в выбранной базе \"%s\"";
inline constexpr char kCorrectionsUpdated[] =
    "Удалось корректно обновить поправочные коэффициенты косвенных затрат из базы \"%s\"";
inline constexpr char kCorrectionsNotUpdated[] =
    "Не удалось корректно обновить поправочные коэффициенты косвенных затрат из базы \"%s\"";
inline constexpr char kAccountedStateChanged[] =
    "Для ресурса \"%s - %s\" из расценки \"%s - %s\" изменилась учтенность";
inline constexpr char kFreeAccountedStateChanged[] =
    "Для свободного ресурса \"%s - %s\" изменилась учтенность";
} // namespace ConflictText
