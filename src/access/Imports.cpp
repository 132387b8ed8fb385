// The web server's card and user files are checked whole, then read by lines and handed to the store in batches, so
// that the store never checks a list of tens of thousands in one piece. Each element stands on a line of its own. The
// store holds the batches apart until the last one is in, and then puts all of them in force at once, unless they hold
// fewer records than the whole document.

#include <functional>
#include <utility>

#include "access/ICKeyControl.h"
#include "access/UserControl.h"
#include "common/messages/Peers.h"
#include "common/messages/Web.h"
#include "platform/config/BulkImport.h"
#include "platform/config/DoorKeys.h"
#include "platform/config/XmlFields.h"
#include "platform/ipc/Ipc.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr const char* kCardFile = "/tmp/tmpICKey.xml";
constexpr int kCardsPerBatch = 5000;

constexpr const char* kUserFile = "/data/UserData/User.xml";
constexpr int kUsersPerBatch = 1000;

/// Where earlier versions kept a batch in the clear, with its names and codes; now the store alone holds it.
constexpr const char* kLeftBatchFiles[] = {"/tmp/BatchICKey.xml", "/data/BatchICKey.xml"};

/// Collects lines and has the store hold them for the import, as a document of their own.
class Batch {
public:
    Batch(const char* root, BulkImport kind) : m_root(root), m_kind(kind) {}

    void Add(std::string_view line) { (m_lines += line) += '\n'; }

    /// True once the store holds the batch.
    bool Hold() {
        const std::string document = Format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%s>\n", m_root) +
                                     std::exchange(m_lines, {}) + Format("</%s>\n", m_root);
        return cfg_bulk_import_hold(m_kind, document) == 0;
    }

private:
    const char* const m_root;
    const BulkImport m_kind;
    std::string m_lines;
};

/// True once every card is held for the import.
bool HoldCards(std::string_view document) {
    Batch batch("KeyData", BulkImport::Cards);
    int cards = 0;
    XmlLines lines(document);
    for (std::string line; lines.Next(line);) {
        if (!HoldsStartTag(line, "Key"))
            continue;
        batch.Add(line);
        if (++cards % kCardsPerBatch == 0 && !batch.Hold())
            return false;
    }
    return cards % kCardsPerBatch == 0 || batch.Hold();
}

void ReportCardImport(int result) {
    ipc_send(peer::kWebServer, MSG_P2W_IMPORT_CARD_RESULT, result, 0);
}

bool BeginsUser(std::string_view line) {
    return HoldsStartTag(line, "Data");
}

bool HoldsCredential(std::string_view line) {
    return HoldsStartTag(line, "Card") || HoldsStartTag(line, "Pin") || HoldsStartTag(line, "LicensePlate");
}

/// A user without credentials may close itself.
bool EndsUser(std::string_view line) {
    return HoldsEndTag(line, "Data") || (BeginsUser(line) && !HoldsCredential(line) && Contains(line, "/>"));
}

/// Walks the lines that the import takes: `take(line, endsUser)` for each. The document is whole, so the walk goes on
/// to its end: after the root element's close no element can follow, and a "</UserData>" before it closes an inner
/// list, with users after it. A comment holds no line that the walk takes.
template <class Take>
bool WalkUsers(std::string_view document, Take take) {
    XmlLines lines(document);
    for (std::string line; lines.Next(line);) {
        const bool endsUser = EndsUser(line);
        if ((BeginsUser(line) || HoldsCredential(line) || endsUser) && !take(line, endsUser))
            return false;
    }
    return true;
}

int CountUsers(std::string_view document) {
    int users = 0;
    WalkUsers(document, [&](std::string_view, bool endsUser) { return users += endsUser, true; });
    return users;
}

/// True once every user is held for the import. The progress counts the users held, never one that is not.
bool HoldUsers(std::string_view document) {
    const int total = CountUsers(document);
    Batch batch("UserData", BulkImport::Users);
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
    const bool walked = WalkUsers(document, [&](std::string_view line, bool endsUser) {
        batch.Add(line);
        holdsUser |= BeginsUser(line);
        return !endsUser || ++read % kUsersPerBatch != 0 || hold();
    });
    return walked && (!holdsUser || hold());
}

void ReportUserImport(int result) {
    ipc_send(peer::kDoorMonitor, MSG_P2MONITOR_USER_IMPORT_END, result, 0);
}

/// Starts the import of a file that the last run left, unless it is given up: then the import is reported as failed.
void TakeUp(BulkImport kind, const char* path, const std::function<void()>& import, void (*report)(int result)) {
    for (const char* left : kLeftBatchFiles)
        RemoveFile(left);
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
    ReportCardImport(cfg_bulk_import(BulkImport::Cards, kCardFile, HoldCards));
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
    const int result = cfg_bulk_import(BulkImport::Users, kUserFile, HoldUsers);
    ReportUserImport(result);
    if (result == 0)
        kt_log_info("User Data Import Done!");
    else
        kt_log_err("[%s-%s-%d] user data import failed (%d): the users stored before it stand", KT_HERE, result);
}
