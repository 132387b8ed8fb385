-- The contacts and the blacklist.
CREATE TABLE IF NOT EXISTS contacts (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    blacklisted INTEGER NOT NULL,
    line        INTEGER NOT NULL,
    name        TEXT NOT NULL,
    office      TEXT NOT NULL,
    mobile      TEXT NOT NULL,
    other       TEXT NOT NULL,
    group_name  TEXT NOT NULL,
    ring        TEXT NOT NULL,
    UNIQUE (blacklisted, name)
);

CREATE TABLE IF NOT EXISTS contact_groups (
    id   INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    ring TEXT NOT NULL
);
