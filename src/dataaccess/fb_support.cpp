#include "dataaccess/fb_support.h"

#include "common/text.h"

ECOMError EngineFailure(const FbAccess::Exception& error)
{
    return ECOMError(E_FAIL, ToWide(error.what()));
}

HRESULT FbExceptionToHResult() noexcept
{
    try {
        throw;
    } catch (const FbAccess::Exception& error) {
        try {
            return ErrorToHResult(EngineFailure(error));
        } catch (...) {
            return CurrentExceptionToHResult();
        }
    } catch (...) {
        return CurrentExceptionToHResult();
    }
}
