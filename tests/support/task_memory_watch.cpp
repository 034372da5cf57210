#include "tests/support/task_memory_watch.h"

#include "tests/support/call_stack.h"

#include <ole2.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

extern "C" void SetOaNoCache();

namespace {

constexpr size_t kDescribedBlocks = 3;

struct Block
{
    uint64_t serial;
    size_t size;
    size_t depth;
    void* frames[12];
};

/// Puts itself in front of the slots of the task allocator. A registered IMallocSpy would see the same calls,
/// but Wine then searches a list of all live blocks at each of them, which large tables cannot afford.
class Ledger
{
public:
    /// Never destroyed: blocks are freed until the very end of the process.
    static Ledger& Instance()
    {
        static Ledger& ledger = *new Ledger;
        return ledger;
    }

    uint64_t NextSerial()
    {
        const std::lock_guard lock(m_mutex);
        return m_nextSerial;
    }

    std::vector<Block> BlocksSince(uint64_t serial)
    {
        const std::lock_guard lock(m_mutex);
        std::vector<Block> blocks;
        for (const auto& [address, block] : m_blocks) {
            if (block.serial >= serial)
                blocks.push_back(block);
        }
        return blocks;
    }

private:
    struct MallocSlots
    {
        void* unknown[3];
        void*(STDMETHODCALLTYPE* alloc)(IMalloc*, SIZE_T);
        void*(STDMETHODCALLTYPE* realloc)(IMalloc*, void*, SIZE_T);
        void(STDMETHODCALLTYPE* free)(IMalloc*, void*);
        void* others[3];
    };

    Ledger()
    {
        // Freed strings would otherwise stay in a cache.
        SetOaNoCache();
        IMalloc* allocator = nullptr;
        CoGetMalloc(MEMCTX_TASK, &allocator);
        auto& slots = *reinterpret_cast<const MallocSlots**>(allocator);
        m_system = m_watching = *slots;
        m_watching.alloc = Alloc;
        m_watching.realloc = Realloc;
        m_watching.free = Free;
        slots = &m_watching;
    }

    static void* STDMETHODCALLTYPE Alloc(IMalloc* allocator, SIZE_T size)
    {
        return Instance().Enter(Instance().m_system.alloc(allocator, size), size);
    }

    static void* STDMETHODCALLTYPE Realloc(IMalloc* allocator, void* address, SIZE_T size)
    {
        Instance().Strike(address);
        return Instance().Enter(Instance().m_system.realloc(allocator, address, size), size);
    }

    static void STDMETHODCALLTYPE Free(IMalloc* allocator, void* address)
    {
        Instance().Strike(address);
        Instance().m_system.free(allocator, address);
    }

    [[gnu::noinline]] void* Enter(void* address, size_t size)
    {
        constexpr DWORD kOwnFrames = 2;
        Block block{.size = size};
        block.depth = CaptureStackBackTrace(kOwnFrames, std::size(block.frames), block.frames, nullptr);
        const std::lock_guard lock(m_mutex);
        block.serial = m_nextSerial++;
        if (address)
            m_blocks[address] = block;
        return address;
    }

    void Strike(void* address)
    {
        const std::lock_guard lock(m_mutex);
        m_blocks.erase(address);
    }

    MallocSlots m_system;
    MallocSlots m_watching;
    std::mutex m_mutex;
    std::unordered_map<void*, Block> m_blocks;
    uint64_t m_nextSerial = 0;
};

bool IsSystemModule(HMODULE module)
{
    wchar_t system[MAX_PATH] = {};
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(system, MAX_PATH);
    GetModuleFileNameW(module, path, MAX_PATH);
    return _wcsnicmp(path, system, length) == 0;
}

/// Whether the first caller beyond the allocating libraries is one of our images, loaded still or not.
bool IsOurs(const Block& block)
{
    const HMODULE combase = GetModuleHandleA("combase");
    const HMODULE oleaut = GetModuleHandleA("oleaut32");
    for (void* frame : std::span(block.frames, block.depth)) {
        const HMODULE module = ModuleAt(frame);
        if (module != combase && module != oleaut)
            return !module || !IsSystemModule(module);
    }
    return false;
}

std::vector<Block> OurBlocksSince(uint64_t serial)
{
    std::vector<Block> blocks = Ledger::Instance().BlocksSince(serial);
    std::erase_if(blocks, [](const Block& block) { return !IsOurs(block); });
    return blocks;
}

} // namespace

TaskMemoryWatch::TaskMemoryWatch() : m_firstSerial(Ledger::Instance().NextSerial()) {}

size_t TaskMemoryWatch::LiveBlocks() const
{
    return OurBlocksSince(m_firstSerial).size();
}

size_t TaskMemoryWatch::LiveBytes() const
{
    size_t bytes = 0;
    for (const Block& block : OurBlocksSince(m_firstSerial))
        bytes += block.size;
    return bytes;
}

std::string TaskMemoryWatch::DescribeLiveBlocks() const
{
    std::vector<Block> blocks = OurBlocksSince(m_firstSerial);
    std::ranges::sort(blocks, {}, &Block::serial);
    std::string text;
    for (const Block& block : std::span(blocks).first(std::min(blocks.size(), kDescribedBlocks))) {
        text += "  " + std::to_string(block.size) + " bytes from\n" +
                DescribeCallStack(std::span(block.frames, block.depth));
    }
    return text;
}
