// The opening of the categories: the technical parts of the positions' bases, the user base, every list,
// the twins, and the technical-part pane's sets of what is chosen, applied, locked and taken off.

#include "ui/selection/category_catalogue.h"

#include "common/text.h"
#include "refdb/server_access.h"
#include "ui/selection/kind_groups.h"

#include <algorithm>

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
        const CCoeffListIndex techParts(m_lstTechPart, m_views);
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
        const CCoeffListIndex users(m_lstUser, m_views);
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
        const CCoeffListIndex inPositions(fetched, m_views);
        for (const ComPtr<IQVExpCoeff>& db : m_lstAppliedDb) {
            const int type = db->GetType();
            const int id = db->GetId();
            if (type == SI_TECH_UNIT) {
                if (inPositions.FirstEqual(m_views.Of(*db), mtsn))
                    pane->m_setNotForAll.insert(id);
            } else if (IsPositionWideKind(type)) {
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
        const std::vector<CCoeffListIndex> jobKinds = [&] {
            std::vector<CCoeffListIndex> lists;
            for (const CoeffList* list :
                 {&m_lstIndexing, &m_lstIndirect, &m_lstCorrection, &m_lstKzu1, &m_lstKzu2})
                lists.emplace_back(*list, m_views);
            return lists;
        }();
        const CCoeffListIndex extra(m_lstTechPartExtra, m_views);
        for (size_t r = 0; r < rated.Size(); ++r) {
            for (const CCoeffListIndex& list : jobKinds)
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
            for (IQVExpCoeff* coefficient : CCoeffListIndex(list, m_views).AllEqual(view, mtsn))
                pane->m_setLockedApplied.insert(coefficient->GetId());
        };
        for (size_t r = 0; r < rated.Size(); ++r) {
            const int type = rated.Records()[r].iType;
            const bool norm =
                IsKindIn(type, {SI_OVERHEAD, SI_PROFIT, SI_WINTER, SI_WINTER_MATERIAL, SI_INDEXING}) ||
                IsKindBetween(type, SI_MACH_SALARY_OVERHEAD, SI_OTHERS);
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
                if (IsKindIn(type, kExclusiveKinds)) {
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
