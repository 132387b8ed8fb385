
-- The batches of imports that have not ended. They are read back in order of their ids.
CREATE TABLE IF NOT EXISTS import_batches (
    id       INTEGER PRIMARY KEY,
    kind     INTEGER NOT NULL,
    document TEXT NOT NULL
);

-- The imports that have begun and not ended, each with how many of its kind have begun since one ended. A factory
-- reset empties it, which calls off an import under way.
CREATE TABLE IF NOT EXISTS imports_under_way (
    kind  INTEGER PRIMARY KEY,
    begun INTEGER NOT NULL
);

-- For an import of records that also come from elsewhere while it runs (the door history): the id of the last record
-- that it replaces, the last one there when it began and, once it is in force, the last one that it brought. The
-- records after it are kept. It stays until the import's file is gone, so that taking up that file again after a
-- power cut replaces the same records. A factory reset empties it.
CREATE TABLE IF NOT EXISTS import_marks (
    kind          INTEGER PRIMARY KEY,
    last_replaced INTEGER NOT NULL
);
