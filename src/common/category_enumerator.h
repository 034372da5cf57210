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
    /// A list that the settings library filled: freed with the enumerator, unless the library keeps it.
    class COwnedGuidList
    {
    public:
        COwnedGuidList() = default;
        ~COwnedGuidList() { Reset(); }
        COwnedGuidList(const COwnedGuidList&) = delete;
        COwnedGuidList& operator=(const COwnedGuidList&) = delete;

        /// For the library to fill; frees what is held.
        GUID_LIST_HOLDER* Put()
        {
            Reset();
            return &m_holder;
        }
        std::span<const GUID> Items() const { return m_holder.list.Span(); }
        /// The next GUID from the read position; false at the end.
        bool Next(GUID& id);

    private:
        void Reset();

        GUID_LIST_HOLDER m_holder{};
    };

    enum class Mode
    {
        ClassesOfCategory = 0,
        CreatableClassesOfCategory = 1,
        CategoriesOfClass = 2,
    };

    void StartClasses(REFGUID category);
    void StartCategories(REFCLSID classId);
    bool NextClass(GUID& id);

    ComPtr<ICatInformation> m_service;
    ComPtr<IEnumGUID> m_categories;
    ComPtr<IEnumGUID> m_classes;
    COwnedGuidList m_list;
    Mode m_mode;
};
