// Damages a saved cost table in every way a disk, a mail program or another program might, and checks that
// the module opens, recalculates, saves and exports what is left without crashing, hanging, leaking or
// taking more memory than such a table needs, that a damaged line costs only itself, and that a save that
// fails says so.
//
//   damage            every case, with progress, ending with the line "failures=N"
//   damage --sample   a quick sample of the cases
//   damage N          only case N, saying what the host's log said
//   damage N-M        cases N to M, in one process, for a failure that an earlier case brings about

#include "damage/case_guard.h"
#include "damage/case_runner.h"
#include "damage/damage_cases.h"
#include "damage/heap_count.h"
#include "damage/damaged_tables.h"
#include "devhost/console_text.h"
#include "devhost/host/host.h"
#include "devhost/module_dll.h"
#include "devhost/private_registry.h"
#include "devhost/reference/reference_server.h"
#include "devhost/ui/factor_line_designer.h"
#include "host/module_class.h"

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>

namespace {

/// The quick sample runs about this many cases, spread over the list, and at least a few of each kind of
/// damaged file, however few cases it has among all.
constexpr size_t kSampleSize = 400;
constexpr size_t kLeastOfAKind = 8;
constexpr int kProgressSteps = 50;
/// What the process may hold after its last case beyond what it held after its first: a case that leaves
/// memory behind, where the leak checks of task memory and objects do not look, adds up over the cases.
constexpr size_t kGrowthAllowance = size_t{16} << 20;

// Before any other static object: the settings that the module keeps in HKEY_CURRENT_USER start afresh and
// stay behind in no other program.
[[gnu::init_priority(101)]] const devhost::PrivateUserRegistry g_registry("Software\\CorvantDamage");

struct Selection
{
    bool sample = false;
    /// The cases chosen by number; none: all.
    int first = -1;
    int last = -1;
    bool Verbose() const { return first >= 0 && first == last; }
};

std::vector<size_t> All(const std::vector<damage::DamageCase>& cases)
{
    std::vector<size_t> all(cases.size());
    std::iota(all.begin(), all.end(), size_t{0});
    return all;
}

/// The cases of the quick sample: of each run of cases that damage one place of one table (one part of a
/// file's structure), one in so many that the whole sample holds about kSampleSize, and never fewer than
/// kLeastOfAKind, spread over the run.
std::vector<size_t> Sample(const std::vector<damage::DamageCase>& cases)
{
    const size_t step = std::max<size_t>(1, cases.size() / kSampleSize);
    std::vector<size_t> sample;
    for (size_t first = 0; first < cases.size();) {
        size_t end = first;
        while (end < cases.size() && cases[end].table == cases[first].table &&
               cases[end].place == cases[first].place && cases[end].part == cases[first].part)
            ++end;
        const size_t size = end - first;
        const size_t taken = std::min(size, std::max(kLeastOfAKind, size / step));
        for (size_t i = 0; i < taken; ++i)
            sample.push_back(first + i * size / taken);
        first = end;
    }
    return sample;
}

int RunCases(const std::vector<std::unique_ptr<damage::CaseRunner>>& runners,
             const std::vector<damage::DamageCase>& cases, const Selection& selection,
             damage::CaseGuard& guard)
{
    std::vector<const damage::DamageCase*> chosen;
    for (const size_t i : selection.sample ? Sample(cases) : All(cases))
        if (selection.first < 0 || (cases[i].number >= selection.first && cases[i].number <= selection.last))
            chosen.push_back(&cases[i]);
    if (chosen.empty()) {
        std::printf("There is no case %d: the cases are numbered from 0 to %zu.\n", selection.first,
                    cases.size() - 1);
        return 2;
    }
    std::printf("%zu cases of %zu\n", chosen.size(), cases.size());
    std::fflush(stdout);

    int failures = 0;
    for (const std::string& window : guard.TakeUnansweredWindows()) {
        ++failures;
        std::printf("the program's start: %s\n", window.c_str());
    }
    size_t heldAfterFirst = 0;
    const size_t progressEvery = std::max<size_t>(1, chosen.size() / kProgressSteps);
    for (size_t i = 0; i < chosen.size(); ++i) {
        const damage::DamageCase& one = *chosen[i];
        const std::string description = damage::Describe(one);
        if (selection.Verbose())
            std::printf("case %s\n", description.c_str());
        guard.Enter(one.number, description);
        std::vector<std::string> faults = runners.at(one.table)->Run(one, selection.Verbose());
        guard.Leave();
        std::ranges::move(guard.TakeUnansweredWindows(), std::back_inserter(faults));
        for (const std::wstring& box : guard.TakeClosedBoxes())
            if (selection.Verbose())
                std::printf("  closed a message box: %s\n", ToUtf8(box).c_str());
        if (!faults.empty()) {
            ++failures;
            std::printf("case %s\n", description.c_str());
            for (const std::string& fault : faults)
                std::printf("  %s\n", fault.c_str());
        }
        if (i == 0)
            heldAfterFirst = damage::CurrentMemory();
        if (!selection.Verbose() && ((i + 1) % progressEvery == 0 || i + 1 == chosen.size()))
            std::fprintf(stderr, "damage: %zu of %zu cases, %d failing\n", i + 1, chosen.size(), failures);
        std::fflush(stdout);
    }
    const size_t heldAfterLast = damage::CurrentMemory();
    if (chosen.size() > 1)
        std::printf("the process held %zu MiB after the first case and %zu MiB after the last\n",
                    heldAfterFirst >> 20, heldAfterLast >> 20);
    if (heldAfterLast > heldAfterFirst + kGrowthAllowance) {
        ++failures;
        std::printf("the cases left %zu MiB behind\n", (heldAfterLast - heldAfterFirst) >> 20);
    }
    std::printf("failures=%d\n", failures);
    return failures == 0 ? 0 : 1;
}

bool ParseArguments(int argc, char** argv, Selection& selection)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        char* end = nullptr;
        const long first = std::strtol(argument.c_str(), &end, 10);
        long last = first;
        if (*end == '-')
            last = std::strtol(end + 1, &end, 10);
        if (argument == "--sample")
            selection.sample = true;
        else if (!argument.empty() && *end == '\0' && first >= 0 && last >= first)
            selection = {.first = static_cast<int>(first), .last = static_cast<int>(last)};
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    devhost::EndLinesWithLineFeeds();
    Selection selection;
    if (!ParseArguments(argc, argv, selection)) {
        std::fputs("usage: damage [--sample | CASE | FIRST-LAST]\n", stderr);
        return 2;
    }
    int result = 1;
    const HRESULT outcome = ComBoundary([&] {
        ThrowIfFailed(OleInitialize(nullptr));
        damage::CaseGuard guard;
        // A new line of coefficients opens its designer, which the program takes as proposed, as a user does.
        const devhost::FactorLineDesignersConfirmed designers;
        const devhost::ModuleDll module;
        // The module's own calls, those of the C++ run time inside it among them, and those of the shared C++
        // run time, through which the module's objects linked into this program make the MTSN and regional
        // tables.
        damage::CountHeapCallsOf({L"Corvant.dll", L"libstdc++-6.dll"});
        {
            devhost::Host host;
            // Registered with COM for this process alone: a registration in the registry would be shared by
            // every program of the Wine prefix, and one that unregisters takes it from the others.
            host.Offer(CLSID_ExpenseTabrelon, module.Factory());
            devhost::ReferenceServer server;
            const std::vector<damage::DamagedTable> tables = damage::DamagedTables(module);
            std::vector<std::unique_ptr<damage::CaseRunner>> runners;
            std::vector<damage::DamageCase> cases;
            for (const damage::DamagedTable& table : tables) {
                const auto& runner =
                    runners.emplace_back(std::make_unique<damage::CaseRunner>(host, module, table, server));
                damage::ListCases(cases, runners.size() - 1, table.name, runner->Saved(),
                                  runner->OwnSaveCalls(), runner->TableSaveCalls(), table.coefficientFile,
                                  runner->TableFile());
            }
            result = RunCases(runners, cases, selection, guard);
        }
    });
    if (FAILED(outcome)) {
        std::fprintf(stderr, "damage: the program itself failed with 0x%08lX.\n", outcome);
        return 2;
    }
    return result;
}
