#include "ui/selection/category_catalogue.h"

#include "common/text.h"
#include "host/reference_server.h"
#include "refdb/server_access.h"

#include <algorithm>
#include <span>

namespace {

constexpr wchar_t kCorrectionName[] = L"Поправочный коэффициент";

/// The kinds whose object goes into a kind set of the technical-part pane.
constexpr int kNormKinds[] = {
    SI_OVERHEAD,      SI_PROFIT,      SI_MACH_SALARY_OVERHEAD,      SI_MACH_SALARY_PROFIT,
    SI_OVERHEAD_BASE, SI_PROFIT_BASE, SI_MACH_SALARY_OVERHEAD_BASE, SI_MACH_SALARY_PROFIT_BASE};

/// The kinds of the norms and price rises whose objects the applied lists mark.
constexpr int kMarkedKinds[] = {SI_OVERHEAD,
                                SI_PROFIT,
                                SI_WINTER,
                                SI_WINTER_MATERIAL,
                                SI_INDEXING,
                                SI_MACH_SALARY_OVERHEAD,
                                SI_MACH_SALARY_PROFIT,
                                SI_OVERHEAD_BASE,
                                SI_PROFIT_BASE,
                                SI_MACH_SALARY_OVERHEAD_BASE,
                                SI_MACH_SALARY_PROFIT_BASE};

bool In(int type, std::span<const int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool In(int type, std::initializer_list<int> types)
{
    return In(type, std::span<const int>(types.begin(), types.size()));
}

bool InRange(int type, int first, int last)
{
    return type >= first && type <= last;
}

bool IsCorrectionRecord(const EXPENSE_FACTOR& record)
{
    return record.iType == SI_TECH_UNIT && TextOf(record.wcName) == kCorrectionName;
}

/// In the MTSN norms the value of overhead and profit is their wages' multiplier.
EXPENSE_FACTOR Swapped(EXPENSE_FACTOR record, bool mtsn)
{
    if (mtsn && In(record.iType, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE}))
        record.dblDir = record.dblSal;
    return record;
}

/// A list of objects with the index of their keys.
class CListIndex
{
public:
    CListIndex(const CoeffList& list, CCoeffViews& views) : m_list(list), m_views(views)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i])
                m_index.Add(i, views.Of(*list[i]));
    }

    /// The first object equal to the view, or null.
    IQVExpCoeff* FirstEqual(const CCoeffView& view, bool mtsn) const
    {
        for (const size_t i : m_index.Candidates(view))
            if (IsSameCoefficient(m_views.Of(*m_list[i]), view, mtsn))
                return m_list[i].Get();
        return nullptr;
    }
    std::vector<IQVExpCoeff*> AllEqual(const CCoeffView& view, bool mtsn) const
    {
        std::vector<IQVExpCoeff*> found;
        for (const size_t i : m_index.Candidates(view))
            if (IsSameCoefficient(m_views.Of(*m_list[i]), view, mtsn))
                found.push_back(m_list[i].Get());
        return found;
    }

private:
    const CoeffList& m_list;
    CCoeffViews& m_views;
    CCoeffIndex m_index;
};

void Erase(CoeffList& list, IQVExpCoeff* object)
{
    const auto found = std::find(list.begin(), list.end(), object);
    if (found != list.end())
        list.erase(found);
}

} // namespace

CCategoryCatalogue::CCategoryCatalogue(CSelectionWindowState& window, CTechpartSelection* techparts)
    : m_window(window), m_techparts(techparts)
{
    if (techparts)
        techparts->SetCatalogue(this);
}

std::vector<int> CCategoryCatalogue::TwinsOf(int first) const
{
    const auto found = m_twinIndex.find(first);
    return found == m_twinIndex.end() ? std::vector<int>{} : found->second;
}

void CCategoryCatalogue::IndexTwins()
{
    m_twinIndex.clear();
    for (const auto& [first, second] : m_vecTwins)
        m_twinIndex[first].push_back(second);
}

ComPtr<IQVExpCoeff> CCategoryCatalogue::Build(const EXPENSE_FACTOR& record, int origin, bool swapped)
{
    ComPtr<IQVExpCoeff> object;
    const EXPENSE_FACTOR copy = swapped ? Swapped(record, Mtsn()) : record;
    if (FAILED(BuildCoefficientObject(copy, object.Put(), origin, 0, m_ids)))
        return nullptr;
    return object;
}

void CCategoryCatalogue::Register(IQVExpCoeff& object, int type, std::span<const int> types)
{
    if (!m_techparts || !In(type, types))
        return;
    if (std::set<int>* kinds = m_techparts->KindSet(type))
        kinds->insert(object.GetId());
}

// The builders.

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
        else if (In(type, kNormKinds))
            m_lstUserIndirect.push_back(object);
        else if (type == SI_PROFIT_CORRECTION || type == SI_OVERHEAD_CORRECTION)
            m_lstUserCurrentCorr.push_back(object);
        else if (type == SI_OVERHEAD_BASE_CORRECTION || type == SI_PROFIT_BASE_CORRECTION)
            m_lstUserBaseCorr.push_back(object);
        Register(*object, type, kMarkedKinds);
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
                Register(*object, record.iType, kNormKinds);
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
                if (CListIndex(m_lstKzu1, m_views).FirstEqual(ViewOf(copy), Mtsn()))
                    continue;
                if (const ComPtr<IQVExpCoeff> object = Build(copy, CoeffOrigin::JobKind, false)) {
                    m_lstKzu1.push_back(object);
                    if (m_techparts)
                        m_techparts->m_setKindWinter.insert(object->GetId());
                }
            } else if (copy.iType == SI_WINTER_MATERIAL) {
                if (CListIndex(m_lstKzu2, m_views).FirstEqual(ViewOf(copy), Mtsn()))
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
    std::vector<CListIndex> indexes;
    indexes.reserve(searched.size());
    for (const CoeffList* list : searched)
        indexes.emplace_back(*list, m_views);
    const auto inSearched = [&](const CCoeffView& view) {
        for (const CListIndex& index : indexes)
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
            Register(*object, record.iType, kMarkedKinds);
            m_lstAppliedOwn.push_back(object);
        }
    }

    const CListIndex appliedDb(m_lstAppliedDb, m_views);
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
            if (In(type, kMarkedKinds)) {
                Register(*object, type, kMarkedKinds);
                lock(pane.m_setLockedApplied, object->GetId());
            }
            pane.m_setAppliedNeg.insert(object->GetId());
        }
    }
    for (size_t p = 0; p < partial.Size(); ++p) {
        const CCoeffView& view = partial.View(p);
        const int type = partial.Records()[p].iType;
        for (const CListIndex& index : indexes)
            if (IQVExpCoeff* object = index.FirstEqual(view, mtsn)) {
                pane.m_setPartial.insert(object->GetId());
                lock(pane.m_setLockedPartial, object->GetId());
            }
        if (IQVExpCoeff* object = appliedDb.FirstEqual(view, mtsn)) {
            if (In(type, kMarkedKinds)) {
                Register(*object, type, kMarkedKinds);
                lock(pane.m_setLockedPartial, object->GetId());
            }
            pane.m_setPartial.insert(object->GetId());
        }
    }
    pane.SetCommonAndPartial(common.Records(), partial.Records());
}

const CoeffList& CCategoryCatalogue::FactorsOf(IQVExpRateBase& base, const std::string& rateCode)
{
    const auto key = std::make_pair(&base, rateCode);
    const auto found = m_factorCache.find(key);
    if (found != m_factorCache.end())
        return found->second;
    ComPtr<IEnumUnknown> items;
    CheckResultWithErrorInfo(base.GetFactorsByCode(rateCode.c_str(), items.Put()), &base);
    CoeffList coefficients;
    for (ComPtr<IQVExpCoeff>& item : QVEXP::CollectCoeffEnumItems(items.Get()))
        coefficients.emplace_back(item);
    return m_factorCache.emplace(key, std::move(coefficients)).first->second;
}

void CCategoryCatalogue::BuildTechPartList()
{
    m_lstTechPart.clear();
    try {
        const ComPtr<IQVExpServer> server = QVEXP::CreateServer();
        // The bases of the codes, each looked up once.
        std::map<std::string, ComPtr<IQVExpRateBase>> bases;
        const auto baseOf = [&](const std::string& code) -> IQVExpRateBase* {
            const auto found = bases.find(code);
            if (found != bases.end())
                return found->second.Get();
            const ComPtr<IUnknown> base = code.empty()
                                              ? QVEXP::FindCurrentBase(*server, BaseKind::Rates)
                                              : QVEXP::FindBaseByCode(*server, BaseKind::Rates, code);
            return bases.emplace(code, QueryAs<IQVExpRateBase>(base.Get())).first->second.Get();
        };
        const auto fetchPositions = [&](bool ownBases) {
            std::map<int, ComPtr<IQVExpCoeff>> commonById;
            bool first = true;
            for (const SELECTION_POSITION& position : *m_window.m_pPositionFactors) {
                IQVExpRateBase* base = ownBases ? baseOf(position.baseCode) : m_spRateBase.Get();
                if (ownBases)
                    m_spRateBase = base;
                CoeffList coefficients;
                if (base)
                    coefficients = FactorsOf(*base, position.rateCode);
                m_vecPositions.push_back({position.rateCode, position.baseCode, coefficients});
                std::set<int> ids;
                for (const ComPtr<IQVExpCoeff>& coefficient : coefficients)
                    if (coefficient)
                        ids.insert(coefficient->GetId());
                if (first) {
                    for (const ComPtr<IQVExpCoeff>& coefficient : coefficients)
                        if (coefficient)
                            commonById.emplace(coefficient->GetId(), coefficient);
                    first = false;
                } else {
                    std::erase_if(commonById, [&](const auto& entry) { return !ids.count(entry.first); });
                }
            }
            for (auto& [id, coefficient] : commonById)
                m_lstTechPart.push_back(coefficient);
        };
        if (m_setBaseCodes.size() == 1) {
            m_spRateBase = baseOf(*m_setBaseCodes.begin());
            if (m_spRateBase) {
                if (!m_strRateCode.empty())
                    m_lstTechPart = FactorsOf(*m_spRateBase.Get(), m_strRateCode);
                else if (m_window.m_pPositionFactors)
                    fetchPositions(false);
            }
        } else if (m_setBaseCodes.size() > 1 && m_window.m_pPositionFactors) {
            // Each position from its own base, in one run: the coefficients that all of them have.
            fetchPositions(true);
        }
        if (m_techparts && m_window.m_setOfferedKinds.count(SI_TECH_UNIT))
            for (const ComPtr<IQVExpCoeff>& coefficient : m_lstTechPart) {
                coefficient->SetOrigin(CoeffOrigin::JobKind);
                const std::string docName = ToAnsi(m_views.Of(*coefficient).docName);
                if (!docName.empty())
                    m_setDocNames.insert(docName);
            }
    } catch (const ECOMError&) {
        // The categories show what could be fetched.
    }
    FillCategoryList();
}

void CCategoryCatalogue::Initialise()
{
    const bool mtsn = Mtsn();
    m_ids.Reset();
    CTechpartSelection* pane = m_techparts;
    if (pane) {
        if (m_window.m_pUserBase)
            m_vecUserBase = *m_window.m_pUserBase;
        else
            LoadUserBase(m_vecUserBase);
    }
    {
        // The first of equal records stays.
        CRecordList kept;
        for (const EXPENSE_FACTOR& record : m_vecUserBase)
            if (!kept.Contains(ViewOf(record), mtsn))
                kept.Append(record);
        m_vecUserBase = kept.Records();
    }

    const bool hasPositions = m_window.m_pPositionFactors && !m_window.m_pPositionFactors->empty();
    if (pane && hasPositions) {
        if (m_window.m_nCategoryOption == 0) {
            for (const SELECTION_POSITION& position : *m_window.m_pPositionFactors)
                m_setBaseCodes.insert(position.baseCode);
        } else {
            const ComPtr<IQVExpServer> server = QVEXP::CreateServer();
            m_setBaseCodes.insert(
                ToAnsi(QVEXP::BaseCode(QVEXP::FindCurrentBase(*server, BaseKind::Rates).Get())));
        }
    }
    if (m_setBaseCodes.empty()) {
        const ComPtr<IQVExpServer> server = QVEXP::CreateServer();
        const ComPtr<IUnknown> base = hasPositions ? QVEXP::FindCurrentBase(*server, BaseKind::Rates)
                                                   : ComPtr<IUnknown>(m_pRequestRateBase);
        if (base)
            m_setBaseCodes.insert(ToAnsi(QVEXP::BaseCode(base.Get())));
    }

    BuildTechPartList();
    if (pane)
        pane->SetAll(m_lstTechPart);
    BuildUserLists();
    {
        const CListIndex techParts(m_lstTechPart, m_views);
        for (const ComPtr<IQVExpCoeff>& user : m_lstUser)
            if (IQVExpCoeff* twin = techParts.FirstEqual(m_views.Of(*user), mtsn))
                m_vecTwins.emplace_back(twin->GetId(), user->GetId());
    }
    if (pane)
        for (const ComPtr<IQVExpCoeff>& user : m_lstUser)
            pane->AppendToAll(user.Get());
    if (!pane) {
        IndexTwins();
        return;
    }

    BuildJobKindLists();
    m_lstTechPart.insert(m_lstTechPart.end(), m_lstTechPartExtra.begin(), m_lstTechPartExtra.end());
    {
        const CListIndex users(m_lstUser, m_views);
        for (const CoeffList* list :
             {&m_lstIndexing, &m_lstIndirect, &m_lstCorrection, &m_lstKzu1, &m_lstKzu2, &m_lstTechPartExtra})
            for (const ComPtr<IQVExpCoeff>& coefficient : *list) {
                pane->AppendToAll(coefficient.Get());
                if (IQVExpCoeff* user = users.FirstEqual(m_views.Of(*coefficient), mtsn))
                    m_vecTwins.emplace_back(coefficient->GetId(), user->GetId());
            }
    }
    IndexTwins();

    if (!pane->RateFactors().Empty()) {
        BuildAppliedLists();
        for (const ComPtr<IQVExpCoeff>& own : m_lstAppliedOwn) {
            pane->AppendToAll(own.Get());
            if (own->GetId() < 0)
                pane->m_setAppliedNeg.insert(own->GetId());
        }
        // The technical parts of the positions, to tell those that only some of them have.
        CoeffList fetched;
        for (const Position& position : m_vecPositions)
            fetched.insert(fetched.end(), position.coefficients.begin(), position.coefficients.end());
        const CListIndex inPositions(fetched, m_views);
        for (const ComPtr<IQVExpCoeff>& db : m_lstAppliedDb) {
            const int type = db->GetType();
            const int id = db->GetId();
            if (type == SI_TECH_UNIT) {
                if (inPositions.FirstEqual(m_views.Of(*db), mtsn))
                    pane->m_setNotForAll.insert(id);
            } else if (In(type, {SI_INDEXING, SI_PROFIT, SI_OVERHEAD}) ||
                       InRange(type, SI_MACH_SALARY_OVERHEAD, SI_MACH_SALARY_PROFIT_BASE) ||
                       InRange(type, SI_PROFIT_CORRECTION, SI_MACH_SALARY_PROFIT_BASE_CORRECTION)) {
                const bool both = pane->m_setApplied.count(id) && pane->m_setAppliedNeg.count(id);
                if (!both && pane->m_setPartial.count(id))
                    pane->m_setNotForAll.insert(id);
            }
            pane->AppendToAll(db.Get());
        }
    }

    OnCategoryChanged(CategoryCaption::kUser);
    OnCategoryChanged(CategoryCaption::kTechParts);

    const CRecordList& rated = pane->RateFactors();
    {
        const std::vector<CListIndex> jobKinds = [&] {
            std::vector<CListIndex> lists;
            for (const CoeffList* list :
                 {&m_lstIndexing, &m_lstIndirect, &m_lstCorrection, &m_lstKzu1, &m_lstKzu2})
                lists.emplace_back(*list, m_views);
            return lists;
        }();
        const CListIndex extra(m_lstTechPartExtra, m_views);
        for (size_t r = 0; r < rated.Size(); ++r) {
            for (const CListIndex& list : jobKinds)
                if (IQVExpCoeff* carried = list.FirstEqual(rated.View(r), mtsn))
                    pane->m_setAppliedNeg.insert(carried->GetId());
            if (IQVExpCoeff* carried = extra.FirstEqual(rated.View(r), mtsn))
                pane->m_setApplied.insert(carried->GetId());
        }
    }
    {
        CMarkedList removeMarks(m_window.m_pRemoveMarks);
        CMarkedList applyMarks(m_window.m_pApplyMarks);
        for (const ComPtr<IQVExpCoeff>& coefficient : pane->All()) {
            if (!coefficient)
                continue;
            const CCoeffView& view = m_views.Of(*coefficient);
            const int id = coefficient->GetId();
            if (removeMarks.FirstEqual(view, mtsn, 1)) {
                pane->Drop(id);
                pane->m_setRemoved.insert(id);
            }
            if (applyMarks.FirstEqual(view, mtsn, 1)) {
                pane->MakeChosen(id);
                pane->m_setRemoved.erase(id);
            }
        }
    }
    if (mtsn && m_window.m_pPositionFactors && !m_window.m_pPositionFactors->empty()) {
        const auto lockEqual = [&](const CoeffList& list, const CCoeffView& view) {
            for (IQVExpCoeff* coefficient : CListIndex(list, m_views).AllEqual(view, mtsn))
                pane->m_setLockedApplied.insert(coefficient->GetId());
        };
        for (size_t r = 0; r < rated.Size(); ++r) {
            const int type = rated.Records()[r].iType;
            const bool norm =
                In(type, {SI_OVERHEAD, SI_PROFIT, SI_WINTER, SI_WINTER_MATERIAL, SI_INDEXING}) ||
                InRange(type, SI_MACH_SALARY_OVERHEAD, SI_OTHERS);
            if (norm)
                for (const CoeffList* list : {&m_lstIndexing, &m_lstIndirect, &m_lstKzu1, &m_lstKzu2})
                    lockEqual(*list, rated.View(r));
            if (type == SI_TECH_UNIT)
                lockEqual(m_lstTechPartExtra, rated.View(r));
            if (norm || type == SI_TECH_UNIT)
                lockEqual(m_lstUser, rated.View(r));
        }
    }
    if (mtsn) {
        // A norm the positions carry of their own fixes its kind: the others of that kind are taken off.
        std::map<int, std::vector<IQVExpCoeff*>> byType;
        for (const ComPtr<IQVExpCoeff>& coefficient : pane->All())
            if (coefficient)
                byType[coefficient->GetType()].push_back(coefficient.Get());
        for (const ComPtr<IQVExpCoeff>& own : m_lstAppliedOwn) {
            const int type = own->GetType();
            const int id = own->GetId();
            for (IQVExpCoeff* other : byType[type]) {
                if (other->GetId() == id)
                    continue;
                if (In(type, {SI_OVERHEAD, SI_PROFIT, SI_WINTER, SI_WINTER_MATERIAL, SI_INDEXING}) ||
                    InRange(type, SI_MACH_SALARY_OVERHEAD, SI_MACH_SALARY_PROFIT_BASE)) {
                    pane->m_setAppliedNeg.erase(other->GetId());
                    pane->m_setLockedApplied.erase(other->GetId());
                    pane->m_setLockedApplied.insert(id);
                    pane->m_setRemoved.insert(other->GetId());
                } else if (type == SI_TECH_UNIT && m_views.Of(*own).name == kCorrectionName &&
                           m_views.Of(*other).name == kCorrectionName) {
                    pane->m_setApplied.erase(other->GetId());
                    pane->m_setLockedApplied.erase(other->GetId());
                    pane->m_setLockedApplied.insert(id);
                    pane->m_setRemoved.insert(other->GetId());
                }
            }
        }
    }

    OnCategoryChanged(CategoryCaption::kApplied);
    OnCategoryChanged(CategoryCaption::kTechParts);

    const auto allOffered = [&](const CoeffList& list) {
        return std::all_of(list.begin(), list.end(),
                           [&](const ComPtr<IQVExpCoeff>& c) { return !c || Offered(c->GetType()); });
    };
    const auto anyOffered = [&](const CoeffList& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const ComPtr<IQVExpCoeff>& c) { return !c || Offered(c->GetType()); });
    };
    const auto anyRecordOffered = [&](const std::vector<EXPENSE_FACTOR>* records) {
        return records && std::any_of(records->begin(), records->end(),
                                      [&](const EXPENSE_FACTOR& r) { return Offered(r.iType); });
    };
    const std::vector<EXPENSE_FACTOR>* indexing = m_window.m_pJobKindIndexing;
    m_bShowIndexing = indexing && !indexing->empty() &&
                      std::all_of(indexing->begin(), indexing->end(),
                                  [&](const EXPENSE_FACTOR& r) { return Offered(r.iType); });
    m_bShowIndirect = anyRecordOffered(m_window.m_pJobKindIndirect);
    m_bShowCorrection = anyRecordOffered(m_window.m_pJobKindCorrection);
    m_bShowKzu = !m_lstKzu1.empty() || !m_lstKzu2.empty();
    m_bShowUserIndexing = !m_lstUserIndexing.empty() && allOffered(m_lstUserIndexing);
    m_bShowUserIndirect = !m_lstUserIndirect.empty() && anyOffered(m_lstUserIndirect);
    m_bShowUserCurrentCorr = !m_lstUserCurrentCorr.empty() && anyOffered(m_lstUserCurrentCorr);
    m_bShowUserBaseCorr = !m_lstUserBaseCorr.empty() && anyOffered(m_lstUserBaseCorr);
    FillCategoryList();
}

void CCategoryCatalogue::LoadUserBase(std::vector<EXPENSE_FACTOR>& records)
{
    if (m_readUserBase)
        m_readUserBase(records, Mtsn());
}

void CCategoryCatalogue::FillCategoryList()
{
    using namespace CategoryCaption;
    m_rows.clear();
    m_rows.emplace_back(kTechParts);
    for (const std::string& docName : m_setDocNames)
        m_rows.push_back("   " + docName);
    if (m_bShowIndexing)
        m_rows.emplace_back(kJobKindIndexing);
    if (m_bShowIndirect)
        m_rows.emplace_back(kJobKindIndirect);
    if (m_bShowCorrection)
        m_rows.emplace_back(kJobKindCorrections);
    if (m_bShowKzu)
        m_rows.emplace_back(kJobKindWinter);
    m_rows.emplace_back(kUser);
    if (m_bShowUserIndexing && (m_bySubGroups & 0x1))
        m_rows.emplace_back(kUserIndexing);
    if (m_bShowUserIndirect && (m_bySubGroups & 0x2))
        m_rows.emplace_back(kUserIndirect);
    if (m_bShowUserCurrentCorr && (m_bySubGroups & 0x4))
        m_rows.emplace_back(kUserCurrentCorrections);
    if (m_bShowUserBaseCorr && (m_bySubGroups & 0x8))
        m_rows.emplace_back(kUserBaseCorrections);
    m_rows.emplace_back(kApplied);
    m_selectedRow = -1;
    if (m_bFirstFill) {
        m_bFirstFill = false;
        OnCategoryChanged(kTechParts);
    }
}

void CCategoryCatalogue::Refresh()
{
    if (m_refresh)
        m_refresh();
}

void CCategoryCatalogue::ShowCategory(int category, CoeffList objects, std::string title)
{
    m_gridTitle = std::move(title);
    m_techparts->SetCategory(category, std::move(objects));
    Refresh();
}

void CCategoryCatalogue::OnCategoryChanged(const std::string& caption)
{
    using namespace CategoryCaption;
    const auto row = std::find(m_rows.begin(), m_rows.end(), caption);
    m_selectedRow = row == m_rows.end() ? -1 : static_cast<int>(row - m_rows.begin());
    if (!m_techparts)
        return;
    const auto concat = [](const CoeffList& a, const CoeffList& b) {
        CoeffList both = a;
        both.insert(both.end(), b.begin(), b.end());
        return both;
    };
    if (caption == kTechParts)
        ShowCategory(Category::TechParts, m_lstTechPart, kTechParts);
    else if (caption == kJobKindIndexing)
        ShowCategory(Category::JobKindIndexing, m_lstIndexing, kJobKindIndexing);
    else if (caption == kJobKindIndirect)
        ShowCategory(Category::JobKindIndirect, m_lstIndirect, kJobKindIndirect);
    else if (caption == kJobKindCorrections)
        ShowCategory(Category::JobKindCorrections, m_lstCorrection, kJobKindCorrections);
    else if (caption == kJobKindWinter)
        ShowCategory(Category::JobKindWinter, concat(m_lstKzu1, m_lstKzu2), "КЗУ");
    else if (caption == kUser)
        ChooseUser();
    else if (caption == kUserIndexing)
        ShowCategory(Category::UserIndexing, m_lstUserIndexing, "Индексация");
    else if (caption == kUserIndirect)
        ShowCategory(Category::UserIndirect, m_lstUserIndirect, "Косвенные затраты");
    else if (caption == kUserCurrentCorrections)
        ShowCategory(Category::UserCurrentCorrections, m_lstUserCurrentCorr, "Текущие поправки");
    else if (caption == kUserBaseCorrections)
        ShowCategory(Category::UserBaseCorrections, m_lstUserBaseCorr, "Базисные поправки");
    else if (caption == kApplied)
        ChooseApplied();
    else {
        CoeffList documents;
        for (const ComPtr<IQVExpCoeff>& coefficient : m_lstTechPart)
            if (coefficient && "   " + ToAnsi(m_views.Of(*coefficient).docName) == caption)
                documents.push_back(coefficient);
        ShowCategory(Category::TechParts, std::move(documents), caption);
    }
}

void CCategoryCatalogue::ChooseUser()
{
    m_gridTitle = CategoryCaption::kUser;
    if (m_bySubGroups == 0) {
        m_techparts->SetCategory(Category::User, {});
        if (m_bFirstUserVisit) {
            for (const ComPtr<IQVExpCoeff>& user : m_lstUser) {
                if (!m_techparts->IsKindOffered(user.Get()))
                    continue;
                switch (user->GetType()) {
                case SI_INDEXING:
                    m_bySubGroups |= 0x1;
                    break;
                // The indirect-cost sub-group is known by its profit and user-defined coefficients.
                case SI_PROFIT:
                case SI_USER_DEFINED:
                    m_bySubGroups |= 0x2;
                    break;
                case SI_PROFIT_CORRECTION:
                case SI_OVERHEAD_CORRECTION:
                    m_bySubGroups |= 0x4;
                    break;
                case SI_PROFIT_BASE_CORRECTION:
                case SI_OVERHEAD_BASE_CORRECTION:
                    m_bySubGroups |= 0x8;
                    break;
                default:
                    break;
                }
            }
            m_bySubGroupsSaved = m_bySubGroups;
            m_bFirstUserVisit = false;
        }
        m_techparts->SetCategory(Category::User, m_lstUser);
        if (m_bySubGroups == 0) {
            m_bySubGroups = m_bySubGroupsSaved;
            if (m_bySubGroups == 0)
                Refresh();
        }
    }
    if (m_bySubGroups != 0 && !m_choosing) {
        m_choosing = true;
        FillCategoryList();
        const auto row = std::find(m_rows.begin(), m_rows.end(), CategoryCaption::kUser);
        m_selectedRow = static_cast<int>(row - m_rows.begin());
        m_techparts->SetCategory(Category::User, m_lstUser);
        Refresh();
        m_choosing = false;
    }
}

void CCategoryCatalogue::ChooseApplied()
{
    CTechpartSelection& pane = *m_techparts;
    m_gridTitle = CategoryCaption::kApplied;
    m_lstApplied.clear();
    const auto appliedOrPartial = [&](int id) {
        return pane.m_setAppliedNeg.count(id) || pane.m_setPartial.count(id);
    };
    for (const ComPtr<IQVExpCoeff>& coefficient : m_lstTechPart)
        if (pane.m_setApplied.count(coefficient->GetId()) || pane.m_setPartial.count(coefficient->GetId()))
            m_lstApplied.push_back(coefficient);
    for (const ComPtr<IQVExpCoeff>& coefficient : m_lstAppliedOwn)
        if (pane.m_setAppliedNeg.count(coefficient->GetId()))
            m_lstApplied.push_back(coefficient);
    for (const CoeffList* list :
         {&m_lstAppliedDb, &m_lstIndexing, &m_lstIndirect, &m_lstCorrection, &m_lstKzu1, &m_lstKzu2})
        for (const ComPtr<IQVExpCoeff>& coefficient : *list)
            if (appliedOrPartial(coefficient->GetId()))
                m_lstApplied.push_back(coefficient);
    // A user coefficient whose twin of the base is applied stands aside for it.
    std::map<int, std::vector<int>> twinsOfUser;
    for (const auto& [first, second] : m_vecTwins)
        twinsOfUser[second].push_back(first);
    for (const ComPtr<IQVExpCoeff>& user : m_lstUser) {
        const int id = user->GetId();
        for (const int first : twinsOfUser[id]) {
            if (!pane.m_setApplied.count(first) && !pane.m_setAppliedNeg.count(first) &&
                !pane.m_setPartial.count(first))
                continue;
            pane.m_setBlocked.insert(id);
            if (Mtsn())
                pane.m_setApplied.erase(id);
            pane.m_setAppliedNeg.erase(id);
            pane.m_setPartial.erase(id);
            pane.m_setRemoved.insert(id);
        }
        const bool applied = Mtsn() ? pane.m_setApplied.count(id) || pane.m_setAppliedNeg.count(id)
                                    : pane.m_setAppliedNeg.count(id) != 0;
        if (applied || pane.m_setPartial.count(id))
            m_lstApplied.push_back(user);
    }
    pane.SetCategory(Category::Applied, m_lstApplied);
    Refresh();
}

bool CCategoryCatalogue::ForgetUserCoefficient(IQVExpCoeff& object)
{
    Erase(m_lstUser, &object);
    const int type = object.GetType();
    CoeffList* group = nullptr;
    bool* shown = nullptr;
    if (type == SI_INDEXING) {
        group = &m_lstUserIndexing;
        shown = &m_bShowUserIndexing;
    } else if (In(type, kNormKinds)) {
        // Every kind that the sub-group received leaves it again, those of the machinists' wages too.
        group = &m_lstUserIndirect;
        shown = &m_bShowUserIndirect;
    } else if (type == SI_PROFIT_CORRECTION || type == SI_OVERHEAD_CORRECTION) {
        group = &m_lstUserCurrentCorr;
        shown = &m_bShowUserCurrentCorr;
    } else if (type == SI_OVERHEAD_BASE_CORRECTION || type == SI_PROFIT_BASE_CORRECTION) {
        group = &m_lstUserBaseCorr;
        shown = &m_bShowUserBaseCorr;
    }
    if (!group)
        return false;
    const auto found = std::find(group->begin(), group->end(), &object);
    if (found == group->end())
        return false;
    const bool last = group->size() == 1;
    group->erase(found);
    if (!last)
        return false;
    *shown = false;
    return true;
}
