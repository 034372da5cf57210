#include "devhost/storage/compound_file.h"

#include "common/compound_file_check.h"
#include "platform/com_error.h"

#include <ole2.h>

namespace devhost {
namespace {

constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

} // namespace

CompoundFile::CompoundFile()
{
    ThrowIfFailed(CreateILockBytesOnHGlobal(nullptr, TRUE, &m_bytes));
    ThrowIfFailed(StgCreateDocfileOnILockBytes(m_bytes.Get(), STGM_CREATE | kReadWrite, 0, &m_root));
}

CompoundFile::CompoundFile(const Bytes& image)
{
    if (!CompoundImageIsSound(image.data(), image.size()))
        throw ECOMError(STG_E_DOCFILECORRUPT);
    ThrowIfFailed(CreateILockBytesOnHGlobal(nullptr, TRUE, &m_bytes));
    ThrowIfFailed(m_bytes->WriteAt({}, image.data(), static_cast<ULONG>(image.size()), nullptr));
    ThrowIfFailed(StgOpenStorageOnILockBytes(m_bytes.Get(), nullptr, kReadWrite, nullptr, 0, &m_root));
}

CompoundFile CompoundFile::CopyOf(IStorage* source)
{
    CompoundFile file;
    ThrowIfFailed(source->CopyTo(0, nullptr, nullptr, file.Get()));
    return file;
}

Bytes CompoundFile::Image() const
{
    ThrowIfFailed(m_root->Commit(STGC_DEFAULT));
    STATSTG status{};
    ThrowIfFailed(m_bytes->Stat(&status, STATFLAG_NONAME));
    Bytes image(status.cbSize.LowPart);
    ThrowIfFailed(m_bytes->ReadAt({}, image.data(), status.cbSize.LowPart, nullptr));
    return image;
}

} // namespace devhost
