
-- The batches of imports that have not ended. They are read back in order of their ids.
CREATE TABLE IF NOT EXISTS import_batches (
    id       INTEGER PRIMARY KEY,
    kind     INTEGER NOT NULL,
    document TEXT NOT NULL
);
