#pragma once

// The registered class's table output into the host's OLE DB data source, and the small read-only object
// model of its rates. Operations without a name answer E_NOTIMPL.

#include "platform/guid.h"

#include <oaidl.h>
#include <objidl.h>

struct IMaterials;
struct IResources;
struct IMaterial;
struct IResource;

struct IMaster : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reserved3(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6(void* argument) = 0;
};
DECLARE_IID(IMaster, "7736EF20-5B53-43B2-9EED-B6DCD5694A5F")

struct IExpenses : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reserved3(void* first, void* second) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6(void* argument) = 0;
    /// A snapshot of the rates as IExpense objects.
    virtual HRESULT STDMETHODCALLTYPE GetExpenses(IEnumUnknown** rates) = 0;
};
DECLARE_IID(IExpenses, "B2DFE3A1-E528-4CAC-8A5C-84A545498544")

/// Writes the table into the data source, which must answer IOpenRowset.
struct IPersistOleDB : IPersist
{
    virtual HRESULT STDMETHODCALLTYPE PrepareDataSource(IUnknown* dataSource) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadFromDataSource(IUnknown* dataSource, VARIANT formId) = 0;
    /// `formId` must be a VT_I4. Unless `prepared` is set the data source is prepared first.
    virtual HRESULT STDMETHODCALLTYPE SaveToDataSource(IUnknown* dataSource, VARIANT formId,
                                                       BOOL prepared) = 0;
    virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) = 0;
};
DECLARE_IID(IPersistOleDB, "822B38F3-B677-4BFC-8BD5-24080C9EEEFD")

/// A rate. Texts come as new BSTRs that the caller frees.
struct IExpense : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reserved3(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUnit(BSTR* unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDefiner(int* definer) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11(void* argument) = 0;
    /// The rate line's multiplier for a cost-component code.
    virtual HRESULT STDMETHODCALLTYPE GetFactor(int component, double* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved13(IUnknown** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved14(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaterials(IMaterials** materials) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResources(IResources** resources) = 0;
};
DECLARE_IID(IExpense, "76474114-84A8-4E82-B020-E45D7538888E")

struct IMaterials : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetItem(int index, IMaterial** material) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCount(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7(void* argument) = 0;
};
DECLARE_IID(IMaterials, "DE6D3F61-E42C-4F01-BADE-86911F8C0321")

/// All resources of a rate: labour first, then machines, then materials.
struct IResources : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetItem(int index, IResource** resource) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCount(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5(void* first, void* second) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7(void* argument) = 0;
};
DECLARE_IID(IResources, "F8882202-5724-4CF0-B6EE-3C9D4B601F95")

struct ISomeResource : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetCode(BSTR* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6(void* argument) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUnit(BSTR* unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8(void* argument) = 0;
    /// The norm per unit of the rate; labour hours for labour.
    virtual HRESULT STDMETHODCALLTYPE GetRate(double* rate) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10(double value) = 0;
};
DECLARE_IID(ISomeResource, "993035EC-1DE6-4F4F-8A34-C73B17017749")

/// The kinds of resource that IResource::GetKind and IMaterial::GetKind report.
namespace RateResourceKind {
constexpr int Labour = 1;
constexpr int Machine = 2;
constexpr int Material = 3;
} // namespace RateResourceKind

struct IResource : ISomeResource
{
    /// A RateResourceKind.
    virtual HRESULT STDMETHODCALLTYPE GetKind(int* kind) = 0;
};
DECLARE_IID(IResource, "CDD81FE6-3692-4ABB-9AF8-732C66807CE3")

struct IMaterial : ISomeResource
{
    virtual HRESULT STDMETHODCALLTYPE GetUsed(VARIANT_BOOL* used) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetKind(int* kind) = 0;
};
DECLARE_IID(IMaterial, "7CADDBE5-DB43-4345-898F-6CE5E4798DCA")
