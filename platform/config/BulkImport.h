#pragma once

#include <functional>
#include <optional>
#include <string_view>

/// The imports that arrive in batches and take effect whole.
enum class BulkImport { Users = 1, Cards = 2, DoorHistory = 3 };

// An import in batches changes the records whole or not at all. Each batch is checked and held on the disk as it is
// added, apart from the records in force, and the end puts all of them in force in one transaction. An import that
// is cut off, by a failure, a stop, a power cut or a factory reset, leaves the records as they were.
//
// Any thread may call these, for one import of a kind at a time. Each returns 0 once its change is on the disk, or -1
// after a log line, and then has changed no record in force.

/// Runs one import of the file at the device path `source`, which is read once: unless it is one whole XML document
/// whose root is the one of its kind (`<UserData>`, `<KeyData>` or `<Record>`), it gives -1 at once. Else
/// `holdBatches` adds the batches of that document with `cfg_bulk_import_hold` and tells whether all of them are held.
/// Unless the batches hold as many records as the document has elements of its kind's record (`<Data>`, `<Key>` or
/// `<Door>`, at any depth), it gives -1: a record that they passed over is not lost. Then they are put in force, in one
/// transaction, and forgotten. Users take the place of their namesakes and are then cleared of codes that another local
/// user has; cards replace the device's own. The door history replaces the entries that were there when the import
/// began, or the ones that it brought when the same file is taken up again after a power cut, and keeps those that came
/// after them: a door is written to the history while the import runs, and its entries stay after any power cut. On
/// -1 no batch stays held. Either way the source is then
/// removed, unless a factory reset has come since the import began: a file there now is a new one, for an import of its
/// own. A reset calls off the import under way. `replacesUpTo`, the last record when the import was asked for, moves
/// its beginning there: what came between the request and the worker's start is kept too.
int cfg_bulk_import(BulkImport kind, std::string_view source,
                    const std::function<bool(std::string_view document)>& holdBatches,
                    std::optional<int64_t> replacesUpTo = std::nullopt);

/// Checks a batch, a document as docs/formats.md describes it, and holds its records for the import. The batch is
/// given in memory and held in the store only, so that no copy of its names and codes is left in a file of its own.
int cfg_bulk_import_hold(BulkImport kind, std::string_view batch);

/// What start does with the file that an import of the kind reads, when one is there.
enum class LeftImport { None, TakeUp, GivenUp };

/// At start: a file that is there is taken up, unless two imports of the kind were cut off since one ended, the
/// last of them when it was taken up. Then it is given up: the file is removed and nothing of it stays held. The next
/// import of the kind is the one that takes the file up.
LeftImport cfg_bulk_import_left(BulkImport kind, std::string_view path);
