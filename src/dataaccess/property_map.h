#pragma once

#include "common/text.h"
#include "platform/com_error.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

/// The named properties of a consumer, a service or a transaction: a set of upper-case names fixed at
/// construction, each with a value. Names are looked up in any case (Windows-1251), so "database" finds
/// "DATABASE"; a client can neither add nor remove one.
template <class Value>
class PropertyMap
{
public:
    PropertyMap(std::initializer_list<std::pair<const std::string, Value>> defaults) : m_values(defaults) {}

    /// Null for a name that the map does not have.
    Value* Find(AnsiView name)
    {
        const auto found = m_values.find(ToUpperCp1251(name));
        return found == m_values.end() ? nullptr : &found->second;
    }
    const Value* Find(AnsiView name) const { return const_cast<PropertyMap*>(this)->Find(name); }

    /// Throws EInvalidArg for a name that the map does not have.
    Value& At(AnsiView name)
    {
        if (Value* value = Find(name))
            return *value;
        throw EInvalidArg();
    }
    const Value& At(AnsiView name) const { return const_cast<PropertyMap*>(this)->At(name); }

    /// In the order of the names.
    const std::map<std::string, Value>& Items() const { return m_values; }

    /// What GetProperty of a consumer or a service answers: E_POINTER for a null name or out, E_INVALIDARG
    /// for a name that the map does not have; otherwise the value is copied out.
    HRESULT CopyTo(const char* name, Value* value) const noexcept
    {
        return ComBoundary([&] {
            if (!name || !value)
                return E_POINTER;
            *value = At(name);
            return S_OK;
        });
    }

    /// What SetProperty of a transaction answers: E_POINTER for a null name, E_INVALIDARG for a name that the
    /// map does not have; otherwise the value replaces the stored one.
    HRESULT Store(const char* name, Value value) noexcept
    {
        return ComBoundary([&] {
            if (!name)
                return E_POINTER;
            At(name) = std::move(value);
            return S_OK;
        });
    }

    /// What GetProperty of a transaction answers: the stored value, or `fallback` for a null name or one that
    /// the map does not have.
    Value ValueOr(const char* name, Value fallback) const noexcept
    {
        // A name that cannot even be upper-cased is not one of ours.
        return ComValueBoundaryWith(IgnoreCurrentException, fallback, [&] {
            const Value* value = name ? Find(name) : nullptr;
            return value ? *value : fallback;
        });
    }

private:
    std::map<std::string, Value> m_values;
};
