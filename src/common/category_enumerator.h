#pragma once

#include "host/quellmark_storage.h"
#include "platform/com_ptr.h"

#include <comcat.h>

/// Walks the classes of a component category, or the categories of a class: in the host's settings library
/// when that is loaded, else in the system's category manager.
class CCategoryEnumerator
{
public:
    /// With `byCategory` the classes of the category `id`, only those that can be created when
    /// `creatableOnly`; otherwise the categories that the class `id` implements.
    CCategoryEnumerator(const GUID& id, bool byCategory, bool creatableOnly = false);
    ~CCategoryEnumerator();

    CCategoryEnumerator(const CCategoryEnumerator&) = delete;
    CCategoryEnumerator& operator=(const CCategoryEnumerator&) = delete;

    /// False at the end.
    bool Next(GUID& id);

    bool IsClassInCategory(REFCLSID classId, REFGUID category);

private:
    enum class Mode
    {
        ClassesOfCategory = 0,
        CreatableClassesOfCategory = 1,
        CategoriesOfClass = 2,
    };

    void StartClasses(REFGUID category);
    void StartCategories(REFCLSID classId);
    void FreeList();
    bool NextFromList(GUID& id);
    bool NextClass(GUID& id);

    ComPtr<ICatInformation> m_service;
    ComPtr<IEnumGUID> m_categories;
    ComPtr<IEnumGUID> m_classes;
    GUID_LIST_HOLDER m_list{};
    Mode m_mode;
};
