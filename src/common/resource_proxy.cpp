#include "common/resource_proxy.h"

#include "common/paths.h"
#include "common/text.h"
#include "platform/message_box.h"

namespace {

HMODULE LoadIfPresent(const std::string& path)
{
    if (!IsFullPath(path) || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    return LoadLibraryExA(path.c_str(), nullptr, 0);
}

} // namespace

namespace RESOURSEPROXY {

CResourceProxy::CResourceProxy(const std::string& fileName)
{
    const std::string folder = GetHostFolder();
    m_library = LoadIfPresent(folder + "\\System\\" + fileName);
    if (!m_library) {
        // Only the name counts here: a folder in it would lead out of the host's own folder.
        std::string name;
        std::string extension;
        SplitPathName(fileName.c_str(), &name);
        SplitPathExt(fileName.c_str(), &extension);
        m_library = LoadIfPresent(folder + "\\" + name + extension);
    }
    if (!m_library)
        ShowMessageBox(StrFormat("Не удалось загрузить модуль %s. ", fileName), MB_ICONERROR);
}

CResourceProxy::~CResourceProxy()
{
    if (m_library)
        FreeLibrary(m_library);
}

} // namespace RESOURSEPROXY

RESOURSEPROXY::CResourceProxy& GetResourceProxy()
{
    static RESOURSEPROXY::CResourceProxy proxy("Tamsorel.dll");
    return proxy;
}
