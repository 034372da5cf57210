#include "tests/support/call_stack.h"

#include <cxxabi.h>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr size_t kMaxPrintedName = 200;

/// Mangled function names by their offset in the image.
using Functions = std::map<DWORD_PTR, std::string>;

std::filesystem::path PathOf(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH - 1);
    return path;
}

/// The mangled names of the functions that the symbol table of a PE file holds, by their offset in its image;
/// none when the file has no symbol table. The section table is the file's own: a file of debug information
/// keeps the sections of its image, in the same places, without their contents.
Functions ReadFunctions(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS headers{};
    if (!file.read(reinterpret_cast<char*>(&dos), sizeof(dos)) || !file.seekg(dos.e_lfanew) ||
        !file.read(reinterpret_cast<char*>(&headers), sizeof(headers)))
        return {};
    std::vector<IMAGE_SECTION_HEADER> sections(headers.FileHeader.NumberOfSections);
    file.seekg(dos.e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
               headers.FileHeader.SizeOfOptionalHeader);
    std::vector<IMAGE_SYMBOL> symbols(headers.FileHeader.NumberOfSymbols);
    if (symbols.empty() ||
        !file.read(reinterpret_cast<char*>(sections.data()), std::span(sections).size_bytes()))
        return {};
    file.seekg(headers.FileHeader.PointerToSymbolTable);
    if (!file.read(reinterpret_cast<char*>(symbols.data()), std::span(symbols).size_bytes()))
        return {};
    const std::string longNames(std::istreambuf_iterator<char>(file), {});

    Functions functions;
    for (size_t i = 0; i < symbols.size(); i += 1 + symbols[i].NumberOfAuxSymbols) {
        const IMAGE_SYMBOL& symbol = symbols[i];
        if (!ISFCN(symbol.Type) || symbol.SectionNumber <= 0 ||
            static_cast<size_t>(symbol.SectionNumber) > sections.size())
            continue;
        const auto* shortName = reinterpret_cast<const char*>(symbol.N.ShortName);
        functions[sections[symbol.SectionNumber - 1].VirtualAddress + symbol.Value] =
            symbol.N.Name.Short ? std::string(shortName, strnlen(shortName, IMAGE_SIZEOF_SHORT_NAME))
                                : longNames.c_str() + symbol.N.Name.Long;
    }
    return functions;
}

// The symbol table lies at the end of the file and is not loaded with the image; Wine's own symbol reader
// does not find it. A stripped image, as the module ships, keeps its symbols in the file of its debug
// information beside it, named as the image with ".debug" added.
Functions ReadFunctions(HMODULE module)
{
    const std::filesystem::path path = PathOf(module);
    Functions functions = ReadFunctions(path);
    if (functions.empty())
        functions = ReadFunctions(std::filesystem::path(path).concat(L".debug"));
    return functions;
}

std::string Demangle(std::string name)
{
    // The 32-bit build adds a leading underscore, and the size of the arguments of a stdcall function.
    if (name.starts_with("__Z"))
        name = name.substr(1, name.find('@') - 1);
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, nullptr), &std::free);
    return readable ? readable.get() : name;
}

std::string FunctionAt(HMODULE module, const void* address)
{
    static std::map<std::filesystem::path, Functions> cache;
    const auto [entry, isNew] = cache.try_emplace(PathOf(module));
    if (isNew)
        entry->second = ReadFunctions(module);
    const Functions& functions = entry->second;
    const auto next =
        functions.lower_bound(reinterpret_cast<DWORD_PTR>(address) - reinterpret_cast<DWORD_PTR>(module));
    return next == functions.begin() ? "?" : Demangle(std::prev(next)->second);
}

} // namespace

HMODULE ModuleAt(const void* address)
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<const wchar_t*>(address), &module);
    return address ? module : nullptr;
}

std::string DescribeCallStack(std::span<void* const> frames)
{
    std::string text;
    for (const void* frame : frames) {
        const HMODULE module = ModuleAt(frame);
        if (!module) {
            text += "    (outside any module: a null pointer or an undefined function was called)\n";
            continue;
        }
        const std::string function = FunctionAt(module, frame);
        if (function.find("ExceptionsInMethodIfSupported") != std::string::npos)
            break;
        text +=
            "    " + PathOf(module).filename().string() + ": " + function.substr(0, kMaxPrintedName) + "\n";
    }
    return text;
}
