// The web server's card and user files are streamed, and handed to the store in batches, so that a list of tens of
// thousands is never parsed in one piece. Each element stands on a line of its own. The store holds the batches apart
// until the last one is in, and then puts all of them in force at once.

#include <fstream>
#include <functional>
#include <utility>

#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "platform/config/BulkImport.h"
#include "platform/config/DoorKeys.h"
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

/// Collects lines and has the store hold them for the import, as a document of their own.
class Batch {
public:
    Batch(const char* path, const char* root, BulkImport kind) : m_path(path), m_root(root), m_kind(kind) {}

    void Add(std::string_view line) { (m_lines += line) += '\n'; }

    /// True once the batch is on the disk.
    bool Hold() {
        const std::string document = Format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%s>\n", m_root) +
                                     std::exchange(m_lines, {}) + Format("</%s>\n", m_root);
        const bool held = WriteFile(m_path, document, kOwnerOnly) && cfg_bulk_import_add(m_kind, m_path) == 0;
        RemoveFile(m_path);  // The store holds it now; its names and codes stay nowhere else in the clear.
        return held;
    }

private:
    const char* const m_path;
    const char* const m_root;
    const BulkImport m_kind;
    std::string m_lines;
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

/// True once every card is held for the import.
bool HoldCards(std::istream& input) {
    Batch batch(kCardBatchFile, "KeyData", BulkImport::Cards);
    int cards = 0;
    for (std::string line; std::getline(input, line);) {
        if (!Contains(line, "<Key ID="))
            continue;
        batch.Add(line);
        if (++cards % kCardsPerBatch == 0 && !batch.Hold())
            return false;
    }
    return (cards % kCardsPerBatch == 0 || batch.Hold()) && !input.bad();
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

/// Walks the lines that the import takes: `take(line, endsUser)` for each. The list ends at "</UserData>" only where no
/// chunk of users is open, at the start or right after a thousand: elsewhere the line may stand in a comment or
/// close an inner list, and users follow it.
template <class Take>
bool WalkUsers(std::istream& input, Take take) {
    int users = 0;
    bool chunkOpen = false;
    for (std::string line; std::getline(input, line);) {
        if (!chunkOpen && Contains(line, "</UserData>"))
            break;
        chunkOpen = true;
        const bool endsUser = EndsUser(line);
        if (BeginsUser(line) || HoldsCredential(line) || endsUser) {
            if (!take(line, endsUser))
                return false;
        }
        if (endsUser && ++users % kUsersPerBatch == 0)
            chunkOpen = false;
    }
    return !input.bad();
}

int CountUsers(std::istream& input) {
    int users = 0;
    WalkUsers(input, [&](std::string_view, bool endsUser) { return users += endsUser, true; });
    input.clear();
    input.seekg(0);
    return users;
}

/// True once every user is held for the import. The progress counts the users held, never one that is not.
bool HoldUsers(std::istream& input) {
    const int total = CountUsers(input);
    Batch batch(kUserBatchFile, "UserData", BulkImport::Users);
    int read = 0;
    int held = 0;
    bool holdsUser = false;
    const auto report = [&] { ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_PROGRESS, total, held); };
    const auto hold = [&] {
        if (!batch.Hold())
            return false;
        held = read;
        holdsUser = false;
        report();
        return true;
    };

    report();
    const bool walked = WalkUsers(input, [&](std::string_view line, bool endsUser) {
        batch.Add(line);
        holdsUser |= BeginsUser(line);
        return !endsUser || ++read % kUsersPerBatch != 0 || hold();
    });
    return walked && (!holdsUser || hold());
}

/// Imports a file whole and removes it; a file that cannot be read gives -1. On -1 nothing is changed. A power cut
/// leaves the file for the next start. The file is opened once the import is under way, so that a factory reset
/// before then leaves nothing to import.
int ImportFile(const char* path, BulkImport kind, bool (*hold)(std::istream&)) {
    return cfg_bulk_import(kind, path, [&] {
        std::ifstream input = OpenLines(path);
        return input && hold(input);
    });
}

void ReportUserImport(int result) {
    ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_END, result, 0);
}

/// Starts the import of a file that the last run left, unless it is given up: then the import is reported as failed.
void TakeUp(BulkImport kind, const char* path, const std::function<void()>& import, void (*report)(int result)) {
    const LeftImport left = cfg_bulk_import_left(kind, path);
    if (left == LeftImport::TakeUp)
        import();
    else if (left == LeftImport::GivenUp)
        report(-1);
}

}  // namespace

void ICKeyControl::ImportCard() {
    m_imports.Start("CardImport", [](ImportRequest) { OnBatchImportCard(); });
    if (!m_imports.Add({}))
        ReportCardImport(-1);
}

void ICKeyControl::TakeUpImport() {
    TakeUp(
        BulkImport::Cards, kCardFile, [this] { ImportCard(); }, ReportCardImport);
}

void ICKeyControl::OnBatchImportCard() {
    ReportCardImport(ImportFile(kCardFile, BulkImport::Cards, HoldCards));
}

void UserControl::ImportUserData() {
    m_imports.Start("UserImport", [](ImportRequest) { OnBatchImportUser(); });
    if (!m_imports.Add({}))
        ReportUserImport(-1);
}

void UserControl::TakeUpImport() {
    TakeUp(
        BulkImport::Users, kUserFile, [this] { ImportUserData(); }, ReportUserImport);
}

void UserControl::OnBatchImportUser() {
    ReportUserImport(ImportFile(kUserFile, BulkImport::Users, HoldUsers));
    kt_log_info("User Data Import Done!");
}
