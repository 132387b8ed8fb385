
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
