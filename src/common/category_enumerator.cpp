#include "common/category_enumerator.h"

#include "common/quellmark_client.h"

#include <algorithm>

namespace {

bool CanCreate(REFCLSID classId)
{
    ComPtr<IUnknown> probe;
    return SUCCEEDED(CreateHostObject(probe, classId)) && probe;
}

bool NextOf(IEnumGUID* enumerator, GUID& id)
{
    return enumerator && enumerator->Next(1, &id, nullptr) == S_OK;
}

} // namespace

CCategoryEnumerator::CCategoryEnumerator(const GUID& id, bool byCategory, bool creatableOnly)
    : m_mode(!byCategory     ? Mode::CategoriesOfClass
             : creatableOnly ? Mode::CreatableClassesOfCategory
                             : Mode::ClassesOfCategory)
{
    if (!IsQuellmarkLoaded()) {
        CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatInformation,
                         m_service.PutVoid());
    }
    if (byCategory)
        StartClasses(id);
    else
        StartCategories(id);
}

CCategoryEnumerator::~CCategoryEnumerator() = default;

void CCategoryEnumerator::COwnedGuidList::Reset()
{
    GUID_LIST_HOLDER held = std::exchange(m_holder, {});
    if (!held.notOwned)
        TaskArray<GUID>::Adopt(held.list).Reset();
}

bool CCategoryEnumerator::COwnedGuidList::Next(GUID& id)
{
    const std::span<const GUID> list = Items();
    if (m_holder.position < 0 || static_cast<std::size_t>(m_holder.position) >= list.size())
        return false;
    id = list[m_holder.position++];
    return true;
}

void CCategoryEnumerator::StartClasses(REFGUID category)
{
    if (IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage()) {
        storage->GetClassesOfCategory(m_list.Put(), category, m_mode == Mode::CreatableClassesOfCategory);
        return;
    }
    m_classes = nullptr;
    CATID categories[] = {category};
    if (m_service &&
        SUCCEEDED(m_service->EnumClassesOfCategories(1, categories, 0, nullptr, m_classes.Put())) &&
        m_classes) {
        m_classes->Reset();
    }
}

void CCategoryEnumerator::StartCategories(REFCLSID classId)
{
    if (IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage()) {
        storage->GetCategoriesOfClass(m_list.Put(), classId);
        return;
    }
    m_categories = nullptr;
    if (m_service && SUCCEEDED(m_service->EnumImplCategoriesOfClass(classId, m_categories.Put())) &&
        m_categories) {
        m_categories->Reset();
    }
}

bool CCategoryEnumerator::Next(GUID& id)
{
    if (IsQuellmarkLoaded())
        return m_list.Next(id);
    if (m_mode == Mode::CategoriesOfClass)
        return NextOf(m_categories.Get(), id);
    return NextClass(id);
}

bool CCategoryEnumerator::NextClass(GUID& id)
{
    while (NextOf(m_classes.Get(), id)) {
        // A class that answers success without an object is no more creatable than one that fails.
        if (m_mode != Mode::CreatableClassesOfCategory || CanCreate(id))
            return true;
    }
    return false;
}

bool CCategoryEnumerator::IsClassInCategory(REFCLSID classId, REFGUID category)
{
    if (IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage()) {
        COwnedGuidList classes;
        storage->GetClassesOfCategory(classes.Put(), category, FALSE);
        return std::ranges::find(classes.Items(), classId) != classes.Items().end();
    }
    CATID categories[] = {category};
    // No required categories are offered: a count of -1 would skip that check, but not every category
    // manager takes it.
    return m_service && m_service->IsClassOfCategories(classId, 1, categories, 0, nullptr) == S_OK;
}
