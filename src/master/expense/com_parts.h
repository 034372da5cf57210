#pragma once

// The secondary interfaces of a master. Each is implemented by an object of its own subject that shares the
// master's identity and lifetime (a ComPart); the master keeps them in the order in which QueryInterface
// searches them.

#include "platform/com_object.h"

#include <memory>
#include <utility>
#include <vector>

class CComParts
{
public:
    template <class Part, class... Arguments>
    Part& Add(Arguments&&... arguments)
    {
        auto part = std::make_unique<Part>(std::forward<Arguments>(arguments)...);
        Part& added = *part;
        m_parts.push_back(std::move(part));
        return added;
    }

    /// The first part that answers for `iid`, without a new reference; null when none does.
    IUnknown* Find(REFIID iid) const
    {
        for (const auto& part : m_parts)
            if (IUnknown* found = part->FindInterface(iid))
                return found;
        return nullptr;
    }

    void Clear() { m_parts.clear(); }

private:
    std::vector<std::unique_ptr<ComPartRoot>> m_parts;
};
