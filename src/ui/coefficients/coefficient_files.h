#pragma once

// Coefficient files: the templates ("*.qvl") that the user saves and loads by name, the list editor's
// "ls.qvv" and the user coefficient base ("lc.qvv", or "lc_mtsn.qvv" for the MTSN norms). Each is a compound
// file with two streams: "VERSION", an int32 1, and "FACTORS", an int32 count and that many 801-byte
// records back to back.
//
// One reader and one writer serve every dialog. Neither shows anything: each answers with a status, which
// the caller turns into its own message. No file stays open after a call.

#include "host/expense_factor.h"

#include <string>
#include <vector>

/// How a read or a write of a coefficient file ended.
enum class FactorFileStatus
{
    Ok,
    /// There is no file at the path; nothing was read.
    Missing,
    /// The file is of a newer version than this module reads.
    NewerVersion,
    /// The host's storage service refused the file for want of rights.
    AccessDenied,
    /// The file could not be read whole or written: damaged, locked, not a compound file, a stream missing
    /// or short, or a failure of the storage.
    Failed,
};

/// The version written into "VERSION"; a file of a higher one is refused, and any lower one reads as this.
inline constexpr int kFactorFileVersion = 1;

/// Reads the records of the file. Unless the answer is Ok, `factors` is empty: a record that was not read
/// whole is never kept, and a count that the stream cannot hold is refused before anything is allocated.
/// The texts of the records come back terminated. The file is not changed.
FactorFileStatus ReadFactorFile(const std::string& path, std::vector<EXPENSE_FACTOR>& factors);

/// Writes the records into the file, creating it when there is none. The streams are written from their
/// start: the count tells how many records are valid, and bytes of an earlier, longer list may remain
/// behind them. A failure leaves in the file what was written before it (Failed).
FactorFileStatus WriteFactorFile(const std::string& path, const std::vector<EXPENSE_FACTOR>& factors);

/// Whether a base whose read ended so may be written back: only one that was read whole, or that does not
/// exist yet. A newer, damaged or locked file must stay as it is.
inline bool MayRewriteBase(FactorFileStatus readStatus)
{
    return readStatus == FactorFileStatus::Ok || readStatus == FactorFileStatus::Missing;
}

/// The file names of the user coefficient base.
inline constexpr char kUserBaseFile[] = "lc.qvv";
inline constexpr char kMtsnUserBaseFile[] = "lc_mtsn.qvv";
/// The list editor's own base, in its folder.
inline constexpr char kListEditorBaseFile[] = "ls.qvv";

/// The path of the user base in that folder; empty for an empty folder.
std::string UserBasePath(const std::string& folder, bool mtsn);

/// The folder of the user coefficient base as the host's settings name it ("TemplateFolder"); empty when
/// none is set.
std::string RegistryTemplateFolder();

/// The user base as the selection window and the coefficients page read it: from the registry's folder.
struct USER_BASE
{
    /// The file that was read, empty when no folder is set.
    std::string path;
    FactorFileStatus status = FactorFileStatus::Missing;
    std::vector<EXPENSE_FACTOR> factors;

    /// True when the base may be written back to `path`.
    bool IsWritable() const { return !path.empty() && MayRewriteBase(status); }
};

USER_BASE ReadUserBase(bool mtsn);

/// The message that the user sees for a read of the user base, empty when none is due (read, or missing).
std::wstring UserBaseMessage(const USER_BASE& base, bool mtsn);

// The messages of the coefficients page about templates and the user base.
inline constexpr wchar_t kNoTemplateFolderMessage[] = L"Не задан путь к шаблонам";
// The template's message spells it this way, and so it stays.
inline constexpr wchar_t kNewerTemplateMessage[] = L"Не могу загрузить шаблон боле новой версии.";
inline constexpr wchar_t kNewerUserBaseMessage[] = L"Не могу загрузить шаблон более новой версии.";
inline constexpr wchar_t kTemplateSavedMessage[] = L"Сохранение успешно завершено.";
inline constexpr wchar_t kTemplateNotSavedMessage[] = L"При сохранении шаблона произошла ошибка.";
inline constexpr wchar_t kTemplateLoadedMessage[] = L"Загрузка успешно завершена.";
