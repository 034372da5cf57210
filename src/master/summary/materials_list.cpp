// A materials list: the lines of a master that follow the positions of its section in the estimate on the
// materials source form. Which source lines belong to the section is told by form property 232; with form
// property 231 the materials go to the section named "Материалы" instead of their own.

#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/numbers.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "host/statement_masters.h"
#include "master/base/property_values.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/summary/derived_list_engine.h"
#include "master/summary/statement_source.h"
#include "platform/com_error.h"

#include <combaseapi.h>

#include <cstring>

namespace {

constexpr wchar_t kMaterialsSection[] = L"Материалы";
constexpr int kNoLinesForResources = 4;

/// How a source line is placed in the master's section (form property 232).
enum class SectionMode
{
    TopLevelSections = 0, ///< Section lines of the top level open the sections.
    NamedSectionLine = 1, ///< Lines below the section line named like the master's section.
    OwnSectionText = 2,   ///< Each line's own section text.
    Everything = 3,
};

/// The positions of the source estimate that belong to the master's section.
class CMaterialsList final : public CDerivedList
{
public:
    CMaterialsList(CExpenseMaster& master, bool compareFactors, bool separateMaterials, SectionMode mode,
                   IHostForm& source, std::wstring section)
        : CDerivedList(master, SettingsOf(compareFactors)), m_separateMaterials(separateMaterials),
          m_mode(mode), m_source(source), m_section(std::move(section))
    {
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
        m_variantCode = model ? model->Reserved3() : 0;
    }

private:
    static DERIVED_LIST_SETTINGS SettingsOf(bool compareFactors)
    {
        DERIVED_LIST_SETTINGS settings;
        settings.compareFactors = compareFactors;
        return settings;
    }

    bool Gather() override
    {
        ComPtr<IUnknown> current;
        std::wstring number;
        return ForEachStatementLine(
            m_source, __uuidof(IMaterialsSourceMaster), [&](IUnknown& master, IFormLine& line) {
                if (current.Get() != &master) {
                    current = &master;
                    number = L"-";
                }
                if (std::wstring own = GetLinePropertyText(&line, StatementField::RowNumber); !own.empty())
                    number = std::move(own);
                if (const auto source = QueryAs<IMaterialsSourceMaster>(&master))
                    GatherSourceLine(*source.Get(), line, number);
            });
    }

    void GatherSourceLine(IMaterialsSourceMaster& source, IFormLine& line, const std::wstring& number)
    {
        const bool rate = source.IsRateType(GetLineType(&line)) != 0;
        const bool material = source.IsMaterialLine(&line) != 0;
        const bool machine = source.IsMachineLine(&line) != 0;
        const bool transport = source.IsTransportLine(&line) != 0;
        const bool loading = source.IsLoadingLine(&line) != 0;
        const bool unloading = source.IsUnloadingLine(&line) != 0;
        const bool sectionLine =
            (m_mode == SectionMode::TopLevelSections || m_mode == SectionMode::NamedSectionLine) &&
            source.IsSectionLine(&line) != 0;
        if (!(rate || material || machine || transport || loading || unloading || sectionLine))
            return;

        bool inSection = false;
        switch (m_mode) {
        case SectionMode::TopLevelSections:
            if (sectionLine && GetLinePropertyInt(&line, StatementField::SectionLine) == -1) {
                m_groupText = GetLinePropertyText(&line, StatementField::SectionText);
                if (m_groupText.empty())
                    return;
            }
            inSection = m_groupText == m_section;
            break;
        case SectionMode::NamedSectionLine:
            if (sectionLine && GetLinePropertyText(&line, StatementField::SectionText) == m_section) {
                m_groupText = m_section;
                m_sectionLineId = line.GetLineID();
                if (m_groupText.empty())
                    return;
            }
            inSection = m_groupText == m_section;
            if (inSection && (rate || material || machine || transport || loading || unloading) &&
                GetLinePropertyInt(&line, StatementField::SectionLine) != m_sectionLineId)
                return;
            break;
        case SectionMode::OwnSectionText:
            inSection = GetLinePropertyText(&line, StatementField::SectionText) == m_section;
            break;
        case SectionMode::Everything:
            inSection = true;
            break;
        }

        // With separate materials only the material lines leave their section, for "Материалы", which
        // takes those of every section, its own included; transport, loading and unloading stay in their
        // section in every mode, so that each of these lines of the estimate is in a list.
        const bool materialsSection = m_section == kMaterialsSection;
        const bool materialsHere = !m_separateMaterials || materialsSection;
        if (inSection) {
            if (rate)
                GatherLine(line, DerivedKind::Rate, number);
            else if (transport || loading || unloading)
                GatherLine(line,
                           transport ? DerivedKind::Transport
                           : loading ? DerivedKind::Loading
                                     : DerivedKind::Unloading,
                           number);
            else if (material && materialsHere)
                GatherLine(line, DerivedKind::Material, number);
            else if (machine)
                GatherLine(line, DerivedKind::Machine, number);
            return;
        }
        if (m_separateMaterials && material && materialsSection)
            GatherLine(line, DerivedKind::Material, number);
    }

    /// Masters that keep no resource lines of their own take only rates and materials.
    bool MakesLineFor(const DERIVED_LIST_ITEM& item, const LINE_TYPE_KEY&) override
    {
        return m_variantCode != kNoLinesForResources || item.kind < DerivedKind::Machine;
    }

    bool m_separateMaterials;
    SectionMode m_mode;
    IHostForm& m_source;
    std::wstring m_section;
    int m_variantCode = 0;
    /// The section a source line is in, as the section lines seen so far tell, over all source masters.
    std::wstring m_groupText;
    int32_t m_sectionLineId = -1;
};

} // namespace

void CDerivedListHooks::RebuildMaterialsList()
{
    CExpenseMaster& master = MasterOf(*this);
    if (GetMasterPropertyInt(&master, Property::ByWorkComplexes) == 0)
        return;
    IHostForm* form = master.GetForm();
    if (!form)
        throw Exception();
    const bool compareFactors = GetFormPropertyInt(form, FormProperty::TakeStatementFactors) != 0;
    const ComPtr<IHostForm> source = FindStatementForm(master, kMaterialsSourceFormType);
    if (!source)
        return;

    const auto own = QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(&master));
    uint32_t options = JobKindOption::Default;
    if (own)
        own->GetOptions(&options);
    if (const auto sourceJobKinds = QueryAs<IJobKindModule>(source.Get())) {
        if (FAILED(sourceJobKinds->GetOptions(&options)) && own)
            own->GetOptions(&options);
    }
    if (own)
        own->SetOptions(options);

    const std::optional<std::wstring> section = GetOwnSectionName(master);
    if (!section)
        return;
    // A section mode that names no way of placing lines leaves the table as it is.
    const int mode = GetFormPropertyInt(form, FormProperty::MaterialsListMachines);
    if (mode < 0 || mode > static_cast<int>(SectionMode::Everything))
        return;
    CMaterialsList(master, compareFactors,
                   GetFormPropertyInt(form, FormProperty::MaterialsListMaterials) != 0,
                   static_cast<SectionMode>(mode), *source.Get(), *section)
        .Run();
}
