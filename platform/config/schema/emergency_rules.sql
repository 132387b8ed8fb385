CREATE TABLE IF NOT EXISTS emergency_rules (
    input            INTEGER PRIMARY KEY,
    type             INTEGER NOT NULL,
    auto_link_door   INTEGER NOT NULL,
    enable_all_floor INTEGER NOT NULL,
    auto_recover     INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS emergency_targets (
    id              INTEGER PRIMARY KEY,
    input           INTEGER NOT NULL REFERENCES emergency_rules (input) ON DELETE CASCADE,
    mac             TEXT NOT NULL,
    ip              TEXT NOT NULL,
    relays          TEXT NOT NULL,
    security_relays TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS emergency_lifts (
    id     INTEGER PRIMARY KEY,
    mac    TEXT NOT NULL,
    ip     TEXT NOT NULL,
    floors TEXT NOT NULL
);

-- A rule file whose emergency rules were stored with it, while its trigger rules may not be in the rule engine's own
-- database yet: the start puts them there. So one file is one change, whole after any power cut.
CREATE TABLE IF NOT EXISTS pending_trigger_rules (
    only_one INTEGER PRIMARY KEY CHECK (only_one = 1),
    file     TEXT NOT NULL,
    version  TEXT NOT NULL
);
