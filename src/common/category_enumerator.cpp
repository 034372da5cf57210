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

CCategoryEnumerator::~CCategoryEnumerator()
{
    FreeList();
}

void CCategoryEnumerator::FreeList()
{
    if (!m_list.notOwned)
        CoTaskMemFree(m_list.list.items);
    m_list = {};
}

void CCategoryEnumerator::StartClasses(REFGUID category)
{
    if (IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage()) {
        FreeList();
        storage->GetClassesOfCategory(&m_list, category, m_mode == Mode::CreatableClassesOfCategory);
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
        FreeList();
        storage->GetCategoriesOfClass(&m_list, classId);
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
        return NextFromList(id);
    if (m_mode == Mode::CategoriesOfClass)
        return NextOf(m_categories.Get(), id);
    return NextClass(id);
}

bool CCategoryEnumerator::NextFromList(GUID& id)
{
    const std::span<GUID> list = m_list.list.Span();
    if (m_list.position < 0 || static_cast<std::size_t>(m_list.position) >= list.size())
        return false;
    id = list[m_list.position++];
    return true;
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
        GUID_LIST_HOLDER classes{};
        storage->GetClassesOfCategory(&classes, category, FALSE);
        const std::span<GUID> list = classes.list.Span();
        const bool found = std::ranges::find(list, classId) != list.end();
        if (!classes.notOwned)
            CoTaskMemFree(classes.list.items);
        return found;
    }
    CATID categories[] = {category};
    // No required categories are offered: a count of -1 would skip that check, but not every category
    // manager takes it.
    return m_service && m_service->IsClassOfCategories(classId, 1, categories, 0, nullptr) == S_OK;
}
