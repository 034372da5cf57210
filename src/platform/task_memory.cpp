#include "platform/task_memory.h"

#include <cstring>

namespace {

template <class Char>
TaskPtr<Char> CopyTerminated(std::basic_string_view<Char> text)
{
    TaskPtr<Char> copy = MakeTaskMemory<Char>(text.size() + 1);
    text.copy(copy.Get(), text.size());
    return copy;
}

} // namespace

void* AllocateTaskMemory(size_t count, size_t itemSize)
{
    if (count == 0)
        return nullptr;
    // Counts cross interfaces as 32-bit integers, so a larger block could not be described.
    void* block = count <= INT32_MAX / itemSize ? CoTaskMemAlloc(count * itemSize) : nullptr;
    if (!block)
        throw EMemory();
    return std::memset(block, 0, count * itemSize);
}

TaskPtr<char> CopyToTaskString(std::string_view text)
{
    return CopyTerminated(text);
}

TaskPtr<wchar_t> CopyToTaskString(std::wstring_view text)
{
    return CopyTerminated(text);
}
