#pragma once

// What the objects of the stand-in reference server share: the server installed, the error information they
// publish, their enumerators, and the making of the items and bases they hand out.

#include "devhost/reference/reference_server.h"
#include "host/reference_server.h"
#include "platform/com_ptr.h"

#include <string>
#include <vector>

namespace devhost::refserver {

/// The server alive; throws when none is.
ReferenceServer& Installation();
/// The text, or "<null>" for none, as the server records its arguments.
std::string Narrow(const char* text);
/// Sets the thread's error information to the text and answers the code.
HRESULT Publish(HRESULT code, const std::wstring& text);

/// The items through an enumerator of the server's own, which ends as the module's do.
/// `origin` names the call that made the enumerator where it records kEnumPastEndCall.
HRESULT HandOut(std::vector<ComPtr<IUnknown>> items, IEnumUnknown** out, std::string origin = {});

enum class Nature
{
    Rate,
    Resource,
    JobKind,
    Coefficient,
};

/// A rate, resource, job kind or coefficient of the base with that id; `parent` is what a resource's
/// GetParent answers.
ComPtr<IUnknown> MakeItem(Nature nature, const RefItem& item, int baseId, ComPtr<IUnknown> parent = nullptr);
std::vector<ComPtr<IUnknown>> MakeItems(Nature nature, const std::vector<RefItem>& items, int baseId);
/// The job kind of that id in the base; null when either is not there.
const RefJobKind* FindJobKind(int baseId, int id);

/// The object of the base with that id.
ComPtr<IUnknown> MakeBaseObject(int baseId);
/// The id of the base that the object names by its code; 0 for none.
int BaseIdOf(IUnknown* base);

} // namespace devhost::refserver
