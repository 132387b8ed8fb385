CREATE TABLE IF NOT EXISTS items (
    section INTEGER NOT NULL,
    key     INTEGER NOT NULL,
    value   TEXT NOT NULL,
    PRIMARY KEY (section, key)
) WITHOUT ROWID;
