// The coefficients that exist only as records, made objects of the categories: the user base, the job
// kinds' lists, and the coefficients the selected positions carry.

#include "ui/selection/category_catalogue.h"

#include "common/text.h"
#include "ui/selection/kind_groups.h"

namespace {

bool IsCorrectionRecord(const EXPENSE_FACTOR& record)
{
    return record.iType == SI_TECH_UNIT && TextOf(record.wcName) == kCorrectionName;
}

} // namespace

void CCategoryCatalogue::BuildUserLists()
{
    const std::vector<EXPENSE_FACTOR> records = m_vecUserBase;
    for (CoeffList* list :
         {&m_lstUser, &m_lstUserIndexing, &m_lstUserIndirect, &m_lstUserCurrentCorr, &m_lstUserBaseCorr})
        list->clear();
    for (const EXPENSE_FACTOR& record : records) {
        const ComPtr<IQVExpCoeff> object = Build(record, CoeffOrigin::UserBase, true);
        if (!object)
            continue;
        m_lstUser.push_back(object);
        const int type = record.iType;
        if (type == SI_INDEXING)
            m_lstUserIndexing.push_back(object);
        else if (IsKindIn(type, kIndirectKinds))
            m_lstUserIndirect.push_back(object);
        else if (type == SI_PROFIT_CORRECTION || type == SI_OVERHEAD_CORRECTION)
            m_lstUserCurrentCorr.push_back(object);
        else if (type == SI_OVERHEAD_BASE_CORRECTION || type == SI_PROFIT_BASE_CORRECTION)
            m_lstUserBaseCorr.push_back(object);
        Register(*object, type, kExclusiveKinds);
        if (m_techparts && IsCorrectionRecord(record))
            m_techparts->m_setKindCorrection.insert(object->GetId());
    }
}

void CCategoryCatalogue::BuildJobKindLists()
{
    if (m_window.m_pJobKindIndexing)
        for (const EXPENSE_FACTOR& record : *m_window.m_pJobKindIndexing)
            if (const ComPtr<IQVExpCoeff> object = Build(record, CoeffOrigin::JobKind, false)) {
                m_lstIndexing.push_back(object);
                if (m_techparts)
                    m_techparts->m_setKindIndexing.insert(object->GetId());
            }
    if (m_window.m_pJobKindIndirect)
        for (const EXPENSE_FACTOR& record : *m_window.m_pJobKindIndirect)
            if (const ComPtr<IQVExpCoeff> object = Build(record, CoeffOrigin::JobKind, true)) {
                m_lstIndirect.push_back(object);
                Register(*object, record.iType, kIndirectKinds);
            }
    if (m_window.m_pJobKindCorrection)
        for (const EXPENSE_FACTOR& record : *m_window.m_pJobKindCorrection)
            if (const ComPtr<IQVExpCoeff> object = Build(record, CoeffOrigin::JobKind, false))
                m_lstCorrection.push_back(object);
    if (m_window.m_pJobKindWinter) {
        // The winter price rise applies per component, whatever the lines stored.
        for (EXPENSE_FACTOR& record : *m_window.m_pJobKindWinter)
            if (record.iType == SI_WINTER) {
                record.dwFlags = (record.dwFlags & ~(LF_DIRECT | LF_COMPONENT | LF_FOT)) | LF_COMPONENT;
                record.dblMachLC = 1.0;
            }
        for (const EXPENSE_FACTOR& record : *m_window.m_pJobKindWinter) {
            EXPENSE_FACTOR copy = record;
            if (copy.iType == SI_WINTER) {
                if (m_techparts) {
                    const CRecordList& rated = m_techparts->RateFactors();
                    for (size_t q = 0; q < rated.Size(); ++q) {
                        const EXPENSE_FACTOR& carried = rated.Records()[q];
                        if (carried.iType == SI_WINTER && IsSameFactorRecord(copy, carried, Mtsn())) {
                            copy.dblMachLC = carried.dblMachLC;
                            copy.dblDir = carried.dblDir;
                            copy.dblSal = carried.dblSal;
                            copy.dblMach = carried.dblMach;
                            copy.dblMat = carried.dblMat;
                            copy.dblLC = carried.dblLC;
                            copy.dblMachSal = carried.dblMachSal;
                            copy.dblMat2 = carried.dblMat2;
                        }
                    }
                }
                if (CCoeffListIndex(m_lstKzu1, m_views).FirstEqual(ViewOf(copy), Mtsn()))
                    continue;
                if (const ComPtr<IQVExpCoeff> object = Build(copy, CoeffOrigin::JobKind, false)) {
                    m_lstKzu1.push_back(object);
                    if (m_techparts)
                        m_techparts->m_setKindWinter.insert(object->GetId());
                }
            } else if (copy.iType == SI_WINTER_MATERIAL) {
                if (CCoeffListIndex(m_lstKzu2, m_views).FirstEqual(ViewOf(copy), Mtsn()))
                    continue;
                if (const ComPtr<IQVExpCoeff> object = Build(copy, CoeffOrigin::JobKind, false)) {
                    m_lstKzu2.push_back(object);
                    if (m_techparts)
                        m_techparts->m_setKindWinterMaterial.insert(object->GetId());
                }
            }
        }
    }
    if (m_techparts && m_window.m_pPositionFactors) {
        std::vector<CCoeffView> made;
        CCoeffIndex index;
        for (const SELECTION_POSITION& position : *m_window.m_pPositionFactors)
            for (const EXPENSE_FACTOR& record : position.factors) {
                if (!IsCorrectionRecord(record))
                    continue;
                const CCoeffView view = ViewOf(record);
                bool present = false;
                for (const size_t i : index.Candidates(view))
                    present = present || IsSameCoefficient(made[i], view, Mtsn());
                if (present)
                    continue;
                if (const ComPtr<IQVExpCoeff> object = Build(record, CoeffOrigin::TechPart, false)) {
                    m_lstTechPartExtra.push_back(object);
                    made.push_back(m_views.Of(*object));
                    index.Add(made.size() - 1, made.back());
                    m_techparts->m_setKindCorrection.insert(object->GetId());
                }
            }
    }
}

void CCategoryCatalogue::BuildAppliedLists()
{
    if (!m_techparts)
        return;
    const bool mtsn = Mtsn();
    const std::vector<const CoeffList*> searched = {&m_lstTechPart, &m_lstUser,         &m_lstIndexing,
                                                    &m_lstIndirect, &m_lstCorrection,   &m_lstKzu1,
                                                    &m_lstKzu2,     &m_lstTechPartExtra};
    std::vector<CCoeffListIndex> indexes;
    indexes.reserve(searched.size());
    for (const CoeffList* list : searched)
        indexes.emplace_back(*list, m_views);
    const auto inSearched = [&](const CCoeffView& view) {
        for (const CCoeffListIndex& index : indexes)
            if (index.FirstEqual(view, mtsn))
                return true;
        return false;
    };

    CRecordList common;
    CRecordList partial;
    std::vector<EXPENSE_FACTOR> unmatched;
    const CRecordList& rated = m_techparts->RateFactors();
    for (size_t r = 0; r < rated.Size(); ++r) {
        const EXPENSE_FACTOR& rateFactor = rated.Records()[r];
        if (rateFactor.iType == SI_FAKE && m_window.m_pPositionFactors) {
            // The lines' own records: every distinct one, and those that every line carries.
            CRecordList positionRecords;
            for (size_t p = 0; p < m_window.m_pPositionFactors->size(); ++p) {
                CRecordList carried;
                for (const EXPENSE_FACTOR& record : (*m_window.m_pPositionFactors)[p].factors) {
                    const CCoeffView view = ViewOf(record);
                    if (!positionRecords.Contains(view, mtsn))
                        positionRecords.Append(record);
                    if (p == 0 || common.Contains(view, mtsn))
                        carried.Append(record);
                }
                if (p == 0)
                    common = std::move(carried);
                else
                    common = std::move(carried);
            }
            // The records that a category lists, once for each object that equals them.
            std::vector<size_t> listed;
            for (const CoeffList* list : searched)
                for (const ComPtr<IQVExpCoeff>& object : *list) {
                    if (!object)
                        continue;
                    const CCoeffView& view = m_views.Of(*object);
                    for (const size_t i : positionRecords.Index().Candidates(view))
                        if (IsSameCoefficient(view, positionRecords.View(i), mtsn))
                            listed.push_back(i);
                }
            std::vector<bool> erased(positionRecords.Size());
            for (const size_t l : listed)
                for (const size_t i : positionRecords.Index().Candidates(positionRecords.View(l)))
                    if (!erased[i] &&
                        IsSameCoefficient(positionRecords.View(i), positionRecords.View(l), mtsn)) {
                        erased[i] = true;
                        break;
                    }
            std::vector<size_t> left;
            for (size_t i = 0; i < positionRecords.Size(); ++i)
                if (!erased[i]) {
                    left.push_back(i);
                    if (const ComPtr<IQVExpCoeff> object =
                            Build(positionRecords.Records()[i], CoeffOrigin::TechPart, true))
                        m_lstAppliedDb.push_back(object);
                }
            std::vector<size_t> candidates = left;
            candidates.insert(candidates.end(), listed.begin(), listed.end());
            for (const size_t i : candidates)
                if (common.Empty() || !common.Contains(positionRecords.View(i), mtsn))
                    partial.Append(positionRecords.Records()[i]);
        }
        if (!inSearched(rated.View(r)))
            unmatched.push_back(rateFactor);
    }

    for (const EXPENSE_FACTOR& record : unmatched) {
        if (record.iType == SI_FAKE)
            continue;
        if (const ComPtr<IQVExpCoeff> object = Build(record, CoeffOrigin::TechPart, true)) {
            Register(*object, record.iType, kExclusiveKinds);
            m_lstAppliedOwn.push_back(object);
        }
    }

    const CCoeffListIndex appliedDb(m_lstAppliedDb, m_views);
    CTechpartSelection& pane = *m_techparts;
    const auto lock = [&](std::set<int>& locked, int id) {
        if (mtsn)
            locked.insert(id);
    };
    for (size_t c = 0; c < common.Size(); ++c) {
        const CCoeffView& view = common.View(c);
        const int type = common.Records()[c].iType;
        if (IQVExpCoeff* object = indexes[0].FirstEqual(view, mtsn)) {
            pane.m_setApplied.insert(object->GetId());
            lock(pane.m_setLockedApplied, object->GetId());
        }
        for (size_t l = 1; l <= 6; ++l)
            if (IQVExpCoeff* object = indexes[l].FirstEqual(view, mtsn)) {
                pane.m_setAppliedNeg.insert(object->GetId());
                lock(pane.m_setLockedApplied, object->GetId());
            }
        if (IQVExpCoeff* object = appliedDb.FirstEqual(view, mtsn)) {
            if (IsKindIn(type, kExclusiveKinds)) {
                Register(*object, type, kExclusiveKinds);
                lock(pane.m_setLockedApplied, object->GetId());
            }
            pane.m_setAppliedNeg.insert(object->GetId());
        }
    }
    for (size_t p = 0; p < partial.Size(); ++p) {
        const CCoeffView& view = partial.View(p);
        const int type = partial.Records()[p].iType;
        for (const CCoeffListIndex& index : indexes)
            if (IQVExpCoeff* object = index.FirstEqual(view, mtsn)) {
                pane.m_setPartial.insert(object->GetId());
                lock(pane.m_setLockedPartial, object->GetId());
            }
        if (IQVExpCoeff* object = appliedDb.FirstEqual(view, mtsn)) {
            if (IsKindIn(type, kExclusiveKinds)) {
                Register(*object, type, kExclusiveKinds);
                lock(pane.m_setLockedPartial, object->GetId());
            }
            pane.m_setPartial.insert(object->GetId());
        }
    }
    pane.SetCommonAndPartial(common.Records(), partial.Records());
}
