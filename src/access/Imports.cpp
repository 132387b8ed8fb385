// The web server's card and user files are streamed, and handed to the store in batches, so that a list of tens of
// thousands is never parsed in one piece. Each element stands on a line of its own.

#include <fstream>
#include <utility>

#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "platform/config/UserImport.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr const char* kCardFile = "/tmp/tmpICKey.xml";
constexpr const char* kCardBatchFile = "/tmp/BatchICKey.xml";
constexpr int kCardsPerBatch = 5000;

constexpr const char* kUserFile = "/data/UserData/User.xml";
constexpr const char* kUserBatchFile = "/data/BatchICKey.xml";
constexpr int kUsersPerBatch = 1000;

/// Collects lines and has the store import them as a document of their own.
class Batch {
public:
    using StoreImport = int (*)(std::string_view path);

    Batch(const char* path, const char* root, StoreImport import) : m_path(path), m_root(root), m_import(import) {}

    void Add(std::string_view line) { (m_lines += line) += '\n'; }

    void Import() {
        const std::string document = Format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%s>\n", m_root) +
                                     std::exchange(m_lines, {}) + Format("</%s>\n", m_root);
        NoteResult(WriteFile(m_path, document, kOwnerOnly) ? m_import(m_path) : -1);
    }

    void NoteResult(int result) {
        if (m_firstFailure == 0)
            m_firstFailure = result;
    }

    /// 0 while all is well.
    int FirstFailure() const { return m_firstFailure; }

private:
    const char* const m_path;
    const char* const m_root;
    const StoreImport m_import;
    std::string m_lines;
    int m_firstFailure = 0;
};

/// The stream is failed when the file cannot be read.
std::ifstream OpenLines(const char* path) {
    std::ifstream input(DevicePath(path));
    input.peek();
    input.clear(input.rdstate() & ~std::ios::eofbit);
    if (!input)
        kt_log_err("[%s-%s-%d] cannot read %s", KT_HERE, path);
    return input;
}

int ImportCards(std::istream& input) {
    Batch batch(kCardBatchFile, "KeyData",
                [](std::string_view path) { return cfg_import_ic_doorkey_xml(path, kAddToKeys); });
    batch.NoteResult(cfg_clear_ic_doorkey());
    int cards = 0;
    for (std::string line; std::getline(input, line);) {
        if (!Contains(line, "<Key ID="))
            continue;
        batch.Add(line);
        if (++cards % kCardsPerBatch == 0)
            batch.Import();
    }
    if (cards % kCardsPerBatch != 0)
        batch.Import();
    batch.NoteResult(input.bad() ? -1 : 0);
    return batch.FirstFailure();
}

void ReportCardImport(int result) {
    ipc_send(peer::kWebServer, MSG_P2W_IMPORT_CARD_RESULT, result, 0);
}

bool BeginsUser(std::string_view line) {
    return Contains(line, "<Data ");
}

bool HoldsCredential(std::string_view line) {
    return Contains(line, "<Card ") || Contains(line, "<Pin ") || Contains(line, "<LicensePlate ");
}

/// A user without credentials may close itself.
bool EndsUser(std::string_view line) {
    return Contains(line, "</Data>") || (BeginsUser(line) && !HoldsCredential(line) && Contains(line, "/>"));
}

int CountUsers(std::istream& input) {
    int users = 0;
    for (std::string line; std::getline(input, line);)
        users += BeginsUser(line);
    input.clear();
    input.seekg(0);
    return users;
}

int ImportUsers(std::istream& input) {
    const int total = CountUsers(input);
    Batch batch(kUserBatchFile, "UserData", cfg_import_user_xml);
    int done = 0;
    bool holdsUser = false;
    const auto report = [&] { ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_PROGRESS, total, done); };
    const auto import = [&] {
        batch.Import();
        holdsUser = false;
        report();
    };

    report();
    for (std::string line; std::getline(input, line);) {
        if (BeginsUser(line) || HoldsCredential(line) || EndsUser(line))
            batch.Add(line);
        else if (Contains(line, "</UserData>"))
            break;
        holdsUser |= BeginsUser(line);
        if (EndsUser(line) && ++done % kUsersPerBatch == 0)
            import();
    }
    if (holdsUser)
        import();
    batch.NoteResult(input.bad() ? -1 : 0);
    return batch.FirstFailure();
}

/// Imports a file and removes it. One that cannot be read gives -1, and nothing is changed.
int ImportFile(const char* path, int (*import)(std::istream&)) {
    std::ifstream input = OpenLines(path);
    if (!input)
        return -1;
    const int result = import(input);
    RemoveFile(path);
    return result;
}

void ReportUserImport(int result) {
    ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_END, result, 0);
}

}  // namespace

void ICKeyControl::ImportCard() {
    m_imports.Start("CardImport", [](ImportRequest) { OnBatchImportCard(); });
    if (!m_imports.Add({}))
        ReportCardImport(-1);
}

void ICKeyControl::OnBatchImportCard() {
    ReportCardImport(ImportFile(kCardFile, ImportCards));
}

void ICKeyControl::OnImportCard() {
    ReportCardImport(cfg_import_ic_doorkey_xml(kCardFile, kReplaceKeys));
}

void UserControl::ImportUserData() {
    m_imports.Start("UserImport", [](ImportRequest) { OnBatchImportUser(); });
    if (!m_imports.Add({}))
        ReportUserImport(-1);
}

void UserControl::OnBatchImportUser() {
    const int result = ImportFile(kUserFile, ImportUsers);
    const int cleaned = cfg_delete_duplicate_door_key();
    ReportUserImport(result != 0 ? result : cleaned);
    kt_log_info("User Data Import Done!");
}
