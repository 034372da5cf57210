// What the master does with the change notices of its document: it reads the whole list first, works out
// what the notices call for, and then runs each consequence once: the job kinds, and the recalculation of
// the lines the notices name or of the whole table.

#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/lines/line_identity.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/handled_properties.h"
#include "master/lines/rate_line_groups.h"
#include "master/testregime/test_regime.h"
#include "master/jobkinds/correction_factors.h"
#include "master/jobkinds/job_kind_updates.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/statement_masters.h"
#include "host/jobkind_record.h"
#include "platform/com_error.h"

#include <optional>
#include <set>
#include <vector>

namespace {

/// Master properties that the handler reads by value.
constexpr int kReappliedProperty = Property::FactorOnUnusedMaterials;
constexpr int kRecalculateAllMasters = 191;

/// Bits of the job-kind option word whose change re-applies the job kinds of the rates.
constexpr uint32_t kIndexingOptionBits = 0x000F;
constexpr uint32_t kIndirectOptionBits = 0x0F00;
constexpr uint32_t kSelectSectionIndexing = SELECT_SECTION_INDICIAL;
constexpr uint32_t kSelectSectionIndirect = SELECT_SECTION_INDIRECT;

bool IsOwnDataNotice(int32_t kind)
{
    return kind == Notice::HostLineChanged || kind == Notice::LineChanged ||
           kind == Notice::HostLineChangedEx;
}

/// The previous value of a property as its notice carries it.
bool PreviousInt(IChangeNotice& notice, int32_t& value)
{
    ComPtr<IUnknown> object;
    if (FAILED(notice.GetValueObject(object.Put())) || !object)
        return false;
    const auto cell = QueryAs<IQVCellData>(object);
    if (!cell)
        return false;
    value = GetValueInt(cell.Get());
    return true;
}

/// One reading of a notice list.
class CNoticeReading
{
public:
    explicit CNoticeReading(CExpenseMaster& master)
        : m_master(master), m_defectList(GetMasterPropertyInt(&master, Property::ByDefectList) != 0),
          m_materialsList(GetMasterPropertyInt(&master, Property::ByWorkComplexes) != 0)
    {
    }

    void Read(IChangeNoticeList& notices)
    {
        notices.Reset();
        ComPtr<IChangeNotice> notice;
        while (SUCCEEDED(notices.Next(notice.Put())) && notice)
            ReadNotice(*notice);
    }

    void Act()
    {
        // Each step that touches the whole table leaves the calculation no lines of its own to name.
        const bool automatic = m_master.IsAutoRecalc();
        if (m_rebuildDefectList && automatic) {
            m_master.RebuildDefectList();
            m_master.UpdateDefectList();
            Forget();
        }
        if (m_rebuildMaterialsList && automatic) {
            m_master.RebuildMaterialsList();
            Forget();
        }
        if (m_reapplyIndexing) {
            m_master.ReapplyIndexingJobKinds(true);
            Forget();
        }
        if (m_reapplyIndirect) {
            m_master.ReapplyIndirectJobKinds(true);
            Forget();
        }
        if (m_wholeTable)
            Forget();
        if (m_calculate && automatic) {
            TaskArray<int32_t> ids{std::vector<int32_t>(m_ids.begin(), m_ids.end())};
            m_master.Recalc(&ids);
        }
    }

private:
    void ReadNotice(IChangeNotice& notice)
    {
        if (!m_master.GetFormA())
            throw Exception();
        const int32_t kind = notice.GetKind();
        const int32_t value = notice.GetValue();
        if (notice.GetFormID() != m_master.GetFormA()->GetFormID()) {
            ReadOtherForm(notice, kind, value);
            return;
        }
        NoteListRebuilds(kind, value);
        if (notice.GetMasterID() != m_master.GetMasterID()) {
            if (kind == Notice::PropertyChanged && value == Property::LastExpenseNumber)
                m_calculate = true;
            return;
        }
        m_calculate = true;
        if (!m_wholeTable)
            NoteLine(notice, kind);
        ReadOwnNotice(notice, kind, value);
    }

    void NoteListRebuilds(int32_t kind, int32_t value)
    {
        if (!(m_defectList || m_materialsList) || (m_rebuildDefectList && m_rebuildMaterialsList))
            return;
        if (kind == Notice::FormPropertyChanged && value == FormProperty::TakeStatementFactors)
            m_rebuildDefectList = true;
        if (kind == Notice::FormPropertyChanged &&
            (value == FormProperty::MaterialsListMaterials || value == FormProperty::MaterialsListMachines))
            m_rebuildMaterialsList = true;
        if (kind == Notice::FormChanged || kind == Notice::FormChangedEx)
            m_rebuildDefectList = m_rebuildMaterialsList = true;
    }

    void NoteLine(IChangeNotice& notice, int32_t kind)
    {
        const int32_t lineId = notice.GetLineID();
        if (lineId == -1)
            return;
        if (m_ids.insert(lineId).second)
            for (const int32_t resource : GetRateResourceLineIds(m_master, lineId))
                m_ids.insert(resource);
        if (IsOwnDataNotice(kind))
            m_master.RecalcState().changedLines.insert(lineId);
    }

    void ReadOwnNotice(IChangeNotice& notice, int32_t kind, int32_t value)
    {
        if (m_defectList && !m_rebuildDefectList)
            m_rebuildDefectList = GetMasterPropertyInt(&m_master, Property::ByDefectList) != 0;
        if (m_materialsList && !m_rebuildMaterialsList)
            m_rebuildMaterialsList = GetMasterPropertyInt(&m_master, Property::ByWorkComplexes) != 0;
        switch (kind) {
        case Notice::PropertyChanged:
            ReadPropertyNotice(notice, value);
            break;
        case Notice::SectionChanged: {
            m_master.ApplySectionNameAsJobKinds();
            const uint32_t options = m_master.Options().jobKindOptions;
            m_reapplyIndexing |= (options & kSelectSectionIndexing) != 0;
            m_reapplyIndirect |= (options & kSelectSectionIndirect) != 0;
            break;
        }
        case Notice::LineAdded:
        case Notice::LineTouched: {
            ComPtr<IFormLine> line;
            notice.GetLine(line.Put());
            if (kind == Notice::LineAdded && line)
                Identities().MakeUnique(line.Get());
            // A line that the engine calculates is priced or summed: a change of it calls for the whole
            // table.
            if (!m_wholeTable && line && LineKindRowOf(m_master, line.Get()).calc.hasItem)
                m_wholeTable = true;
            break;
        }
        case Notice::StatementFactorsApplied:
            m_wholeTable = true;
            UpdateAllJobKindFactors(m_master);
            SyncJobKindFactorCache(m_master);
            break;
        default:
            break;
        }
    }

    void ReadPropertyNotice(IChangeNotice& notice, int32_t property)
    {
        switch (property) {
        case kReappliedProperty:
            m_wholeTable = true;
            SetMasterPropertyInt(&m_master, property, GetMasterPropertyInt(&m_master, property));
            break;
        case Property::JobKindOptions: {
            m_wholeTable = true;
            int32_t previous = 0;
            if (!PreviousInt(notice, previous)) {
                m_reapplyIndexing = m_reapplyIndirect = true;
                break;
            }
            const uint32_t changed = static_cast<uint32_t>(previous) ^ m_master.Options().jobKindOptions;
            m_reapplyIndexing |= (changed & kIndexingOptionBits) != 0;
            m_reapplyIndirect |= (changed & kIndirectOptionBits) != 0;
            break;
        }
        case Property::Calculator:
            m_wholeTable = true;
            SwitchEngine();
            break;
        default:
            // Other properties leave the lines the notices named to be calculated alone.
            if (!m_wholeTable && IsMasterPropertyHandled(m_master, property))
                m_wholeTable = true;
            break;
        }
    }

    /// The engine class that property 236 now names; a key the master does not know leaves the class as
    /// it is, so that the table still has an engine.
    void SwitchEngine()
    {
        CEngineState& engine = m_master.EngineState();
        const auto chosen = engine.classes.find(GetMasterPropertyInt(&m_master, Property::Calculator));
        if (chosen == engine.classes.end() || chosen->second == engine.engineClass)
            return;
        CloseTestLog(m_master);
        engine.engineClass = chosen->second;
    }

    /// A notice of another form: a statement form that this table derives from calls for its rebuild, and
    /// property 191 anywhere for a recalculation at once. The first check that applies decides.
    void ReadOtherForm(IChangeNotice& notice, int32_t kind, int32_t value)
    {
        ComPtr<CQVKMaster> sender;
        notice.GetMaster(sender.Put());
        const bool ours = CStandardMaster::CallHeldObjectSlot5(m_master.Document(), notice.GetFormID()) ==
                          m_master.GetFormA()->GetFormID();
        if (m_defectList && !m_rebuildDefectList && sender && ours) {
            const bool workVolumes = QueryAs<IWorkVolumeMaster>(sender) != nullptr;
            const auto defects = QueryAs<IDefectMaster>(sender);
            if (workVolumes || defects) {
                if (workVolumes || DefectNoticeCounts(notice, *defects, kind, value))
                    m_rebuildDefectList = m_calculate = true;
                return;
            }
        }
        if (m_materialsList && !m_rebuildMaterialsList && sender && ours &&
            QueryAs<IMaterialsSourceMaster>(sender)) {
            m_rebuildMaterialsList = m_calculate = true;
            return;
        }
        if (kind == Notice::PropertyChanged && value == kRecalculateAllMasters) {
            m_master.InvokeRecalculate();
            m_wholeTable = m_calculate = true;
        }
    }

    /// Whether a notice of a defect statement concerns the lines this table takes from it.
    static bool DefectNoticeCounts(IChangeNotice& notice, IDefectMaster& defects, int32_t kind, int32_t value)
    {
        if (kind == Notice::PropertyChanged)
            return value == Property::JobKindOptions;
        if (kind == Notice::IndexingJobKindChanged || kind == Notice::IndirectJobKindChanged ||
            kind == Notice::StatementFactorsApplied)
            return true;
        ComPtr<IFormLine> line;
        notice.GetLine(line.Put());
        IFormLine* raw = line.Get();
        return defects.IsNumberingLine(raw) || defects.IsRateType(GetLineType(raw)) ||
               defects.IsLoadingLine(raw) || defects.IsMachineLine(raw) || defects.IsMaterialLine(raw) ||
               defects.IsTransportLine(raw) || defects.IsUnloadingLine(raw);
    }

    /// The identities of the table, from one walk that the first added line makes.
    CLineIdentities& Identities()
    {
        if (!m_identities)
            m_identities.emplace(m_master);
        return *m_identities;
    }

    void Forget()
    {
        m_ids.clear();
        m_master.RecalcState().changedLines.clear();
    }

    CExpenseMaster& m_master;
    const bool m_defectList;
    const bool m_materialsList;
    std::set<int32_t> m_ids;
    bool m_wholeTable = false;
    bool m_calculate = false;
    bool m_rebuildDefectList = false;
    bool m_rebuildMaterialsList = false;
    bool m_reapplyIndexing = false;
    bool m_reapplyIndirect = false;
    std::optional<CLineIdentities> m_identities;
};

/// Empties the set of lines whose own data changed when the handling ends, however it ends.
class CChangedLinesScope
{
public:
    explicit CChangedLinesScope(std::set<int32_t>& lines) : m_lines(lines) { m_lines.clear(); }
    CChangedLinesScope(const CChangedLinesScope&) = delete;
    CChangedLinesScope& operator=(const CChangedLinesScope&) = delete;
    ~CChangedLinesScope() { m_lines.clear(); }

private:
    std::set<int32_t>& m_lines;
};

} // namespace

void CExpenseMaster::HandleChangeNotice(IChangeNoticeList* notices)
{
    if (!notices || IsCalcSuspended())
        return;
    const CChangedLinesScope scope(m_recalc.changedLines);
    CNoticeReading reading(*this);
    reading.Read(*notices);
    reading.Act();
}

bool CExpenseMaster::IsGroupMarkLine(int32_t lineId, int32_t otherId)
{
    const CLineTree& lines = Lines();
    if (lines.Find(otherId) == lines.end())
        return false;
    const auto mark = lines.Find(lineId);
    if (mark == lines.end())
        return false;
    return LineKindRowOf(*this, mark->line.Get()).marksGroup;
}
